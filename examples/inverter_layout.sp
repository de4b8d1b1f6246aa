* Layout netlist of a two-stage inverter buffer, as an extractor writes it:
* flat, numbered internal nets, devices in extraction order.
.SUBCKT buf IN OUT VDD VSS
M1 OUT n3 VDD VDD pmos W=2u L=0.18u
M2 n3 IN VSS VSS nmos W=1u L=0.18u
M3 OUT n3 VSS VSS nmos W=1u L=0.18u
M4 VDD IN n3 VDD pmos W=2u L=0.18u
.ENDS buf
