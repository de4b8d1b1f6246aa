* SPICE netlist (from l.cdl) written by ZMC 2019.2

* This file contains the flattened input netlist, and includes only the information
* that ZMC will use to compare circuit descriptions. Commands, comments, and ignored
* devices or parameters are omitted, and parallel or series elements are replaced by
* equivalent devices as specified on the Options tab.


* Engine configuration report:
* Layout netlist file............................................... l.cdl
* Layout netlist file format........................................ CDL
* Layout cell....................................................... <toplevel>
* Schematic netlist file............................................ s.cdl
* Schematic netlist file format..................................... CDL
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
* Parameter comparison threshold for RESISTORS...................... 5%
* Parameter comparison threshold for MOSFET GATE LENGTHS............ 0.01%
* Parameter comparison threshold for MOSFET GATE WIDTHS............. 0.01%

R1 A C RPOLY R=100.0 
MP@XB2<1>/XI2 C MID@XB2<1> VDD VDD PCH L=200.0n W=2.000u 
MP@XB2<1>/XI1 MID@XB2<1> B VDD VDD PCH L=200.0n W=2.000u 
MP@XB2<0>/XI2 C MID@XB2<0> VDD VDD PCH L=200.0n W=2.000u 
MP@XB2<0>/XI1 MID@XB2<0> B VDD VDD PCH L=200.0n W=2.000u 
MP@XB1/XI2 B MID@XB1 VDD VDD PCH L=200.0n W=2.000u 
MP@XB1/XI1 MID@XB1 A VDD VDD PCH L=200.0n W=2.000u 
MN@XB2<1>/XI2 C MID@XB2<1> VSS VSS NCH L=200.0n W=1.000u 
MN@XB2<1>/XI1 MID@XB2<1> B VSS VSS NCH L=200.0n W=1.000u 
MN@XB2<0>/XI2 C MID@XB2<0> VSS VSS NCH L=200.0n W=1.000u 
MN@XB2<0>/XI1 MID@XB2<0> B VSS VSS NCH L=200.0n W=1.000u 
MN@XB1/XI2 B MID@XB1 VSS VSS NCH L=200.0n W=1.000u 
MN@XB1/XI1 MID@XB1 A VSS VSS NCH L=200.0n W=1.000u 
XA1 C ANTENNA 

.END
