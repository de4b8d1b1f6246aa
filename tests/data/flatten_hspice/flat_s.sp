* SPICE netlist (from s.sp) written by ZMC 2019.2

* This file contains the flattened input netlist, and includes only the information
* that ZMC will use to compare circuit descriptions. Commands, comments, and ignored
* devices or parameters are omitted, and parallel or series elements are replaced by
* equivalent devices as specified on the Options tab.


* Engine configuration report:
* Layout netlist file............................................... l.sp
* Layout netlist file format........................................ HSPICE
* Layout cell....................................................... <toplevel>
* Schematic netlist file............................................ s.sp
* Schematic netlist file format..................................... HSPICE
* Schematic cell.................................................... <toplevel>
* Consider Bulk nodes............................................... TRUE
* By default, FET S/D terminals are swappable....................... FALSE
* By default, BJT C/E terminals are swappable....................... FALSE
* By default, Resistors are polarized elements...................... TRUE
* By default, Capacitors are polarized elements..................... TRUE
* By default, Inductors are polarized elements...................... TRUE
* Merge series and parallel R....................................... OFF
* Merge series and parallel C....................................... OFF
* Merge series and parallel L....................................... OFF
* Merge parallel M.................................................. OFF
* Merge stacked M................................................... OFF
* Merge parallel D.................................................. OFF
* Merge parallel B.................................................. OFF
* Merge parallel J.................................................. OFF
* Merge parallel Z.................................................. OFF
* Merge parallel Q.................................................. OFF
* Merge series MOSFETs.............................................. OFF
* Find series MOSFETs that differ in order.......................... OFF
* Merge split-gate series MOSFETs................................... OFF
* Remove shorted devices............................................ OFF
* Remove disconnected devices....................................... OFF
* Fast Iteration.................................................... OFF
* Parameter comparison threshold for CAPACITORS..................... 5%
* Parameter comparison threshold for INDUCTORS...................... 5%
* Parameter comparison threshold for RESISTORS...................... 5%
* Parameter comparison threshold for MOSFET GATE LENGTHS............ 0.01%
* Parameter comparison threshold for MOSFET GATE WIDTHS............. 0.01%
* Parameter comparison threshold for MOSFET SOURCE AREAS............ 0.01%
* Parameter comparison threshold for MOSFET DRAIN AREAS............. 0.01%
* Parameter comparison threshold for MOSFET SOURCE PERIMETERS....... 0.01%
* Parameter comparison threshold for MOSFET DRAIN PERIMETERS........ 0.01%

Mn@Xc3/Xb<1> c mid@Xc3 GROUND GROUND nch L=180.0n W=2.000u 
Mn@Xc3/Xb<0> c mid@Xc3 GROUND GROUND nch L=180.0n W=2.000u 
Mn@Xc3/Xa mid@Xc3 b GROUND GROUND nch L=180.0n W=1.000u 
Mn@Xc2/Xb<1> c mid@Xc2 GROUND GROUND nch L=180.0n W=2.000u 
Mn@Xc2/Xb<0> c mid@Xc2 GROUND GROUND nch L=180.0n W=2.000u 
Mn@Xc2/Xa mid@Xc2 b GROUND GROUND nch L=180.0n W=1.000u 
Mn@Xc1/Xb<1> b mid@Xc1 GROUND GROUND nch L=180.0n W=2.000u 
Mn@Xc1/Xb<0> b mid@Xc1 GROUND GROUND nch L=180.0n W=2.000u 
Mn@Xc1/Xa mid@Xc1 a GROUND GROUND nch L=180.0n W=1.000u 
M9_3 c a 7 GROUND nch L=180.0n W=2.000u 
M9_2 c a 7 GROUND nch L=180.0n W=2.000u 
M9_1 c a 7 GROUND nch L=180.0n W=2.000u 
C1 b GROUND C=1.000p 
R1 a GROUND R=5.000k 
Mp@Xc3/Xb<1> c mid@Xc3 vdd vdd pch L=180.0n W=4.000u 
Mp@Xc3/Xb<0> c mid@Xc3 vdd vdd pch L=180.0n W=4.000u 
Mp@Xc3/Xa mid@Xc3 b vdd vdd pch L=180.0n W=2.000u 
Mp@Xc2/Xb<1> c mid@Xc2 vdd vdd pch L=180.0n W=4.000u 
Mp@Xc2/Xb<0> c mid@Xc2 vdd vdd pch L=180.0n W=4.000u 
Mp@Xc2/Xa mid@Xc2 b vdd vdd pch L=180.0n W=2.000u 
Mp@Xc1/Xb<1> b mid@Xc1 vdd vdd pch L=180.0n W=4.000u 
Mp@Xc1/Xb<0> b mid@Xc1 vdd vdd pch L=180.0n W=4.000u 
Mp@Xc1/Xa mid@Xc1 a vdd vdd pch L=180.0n W=2.000u 
Xpad<1> c pad 
Xpad<0> c pad 

.END
