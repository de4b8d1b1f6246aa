* SPICE netlist (from l.sp) written by ZMC 2019.2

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

M2@Xt/X2 out in3 vdd@Xt/X2 vdd@Xt/X2 p L=1.000 W=2.000 
M1@Xt/X2 out n@Xt vdd@Xt/X2 vdd@Xt/X2 p L=1.000 W=2.000 
M2@Xt/X1 n@Xt in2 vdd@Xt/X1 vdd@Xt/X1 p L=1.000 W=2.000 
M1@Xt/X1 n@Xt in1 vdd@Xt/X1 vdd@Xt/X1 p L=1.000 W=2.000 
M4@Xt/X2 n1@Xt/X2 in3 GROUND GROUND n L=1.000 W=2.000 
M3@Xt/X2 out n@Xt n1@Xt/X2 GROUND n L=1.000 W=2.000 
M4@Xt/X1 n1@Xt/X1 in2 GROUND GROUND n L=1.000 W=2.000 
M3@Xt/X1 n@Xt in1 n1@Xt/X1 GROUND n L=1.000 W=2.000 

.END
