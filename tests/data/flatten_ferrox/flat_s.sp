* SPICE netlist (from s.sp) written by ZMC 2019.2

* This file contains the flattened input netlist, and includes only the information
* that ZMC will use to compare circuit descriptions. Commands, comments, and ignored
* devices or parameters are omitted, and parallel or series elements are replaced by
* equivalent devices as specified on the Options tab.


* Engine configuration report:
* Layout netlist file............................................... l.sp
* Layout netlist file format........................................ Ferrox
* Layout cell....................................................... <toplevel>
* Schematic netlist file............................................ s.sp
* Schematic netlist file format..................................... Ferrox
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
* Parameter comparison threshold for MOSFET GATE LENGTHS............ 0.01%
* Parameter comparison threshold for MOSFET GATE WIDTHS............. 0.01%

M2@X2<1> out in3 vdd@X2<1> vdd@X2<1> p L=1.000 W=2.000 
M1@X2<1> out n vdd@X2<1> vdd@X2<1> p L=1.000 W=2.000 
M2@X2<0> out in3 vdd@X2<0> vdd@X2<0> p L=1.000 W=2.000 
M1@X2<0> out n vdd@X2<0> vdd@X2<0> p L=1.000 W=2.000 
M2@X1 n in2 vdd@X1 vdd@X1 p L=1.000 W=2.000 
M1@X1 n in1 vdd@X1 vdd@X1 p L=1.000 W=2.000 
M4@X2<1> n1@X2<1> in3 GROUND GROUND n L=1.000 W=2.000 
M3@X2<1> out n n1@X2<1> GROUND n L=1.000 W=2.000 
M4@X2<0> n1@X2<0> in3 GROUND GROUND n L=1.000 W=2.000 
M3@X2<0> out n n1@X2<0> GROUND n L=1.000 W=2.000 
M4@X1 n1@X1 in2 GROUND GROUND n L=1.000 W=2.000 
M3@X1 n in1 n1@X1 GROUND n L=1.000 W=2.000 

.END
