* SPICE netlist (from l.sp) written by ZMC 2019.2

* This file contains the flattened input netlist, and includes only the information
* that ZMC will use to compare circuit descriptions. Commands, comments, and ignored
* devices or parameters are omitted, and parallel or series elements are replaced by
* equivalent devices as specified on the Options tab.


* Engine configuration report:
* Layout netlist file............................................... l.sp
* Layout netlist file format........................................ PSpice
* Layout cell....................................................... <toplevel>
* Schematic netlist file............................................ s.sp
* Schematic netlist file format..................................... PSpice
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
* Parameter comparison threshold for GaasFET AREA................... 0.01%
* Parameter comparison threshold for MESFET AREA.................... 0.01%
* Parameter comparison threshold for DIODE AREA..................... 0.01%
* Parameter comparison threshold for JFET AREA...................... 0.01%
* Parameter comparison threshold for BJT AREA....................... 0.01%

Q1 out in 0 0 npn AREA=3.000 
D1@X2 mid@X2 GND dmod AREA=2.000 
D1@X1 mid@X1 out dmod AREA=2.000 
C1@X2 mid@X2 $G_VSS C=2.000p 
C1@X1 mid@X1 $G_VSS C=2.000p 
R1@X2 out mid@X2 R=1.000k 
R1@X1 in mid@X1 R=2.000k 

.END
