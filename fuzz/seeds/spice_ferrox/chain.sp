* Layout of a three-stage inverter chain: flat, numbered internal nets, one device drawn
* with drain and source exchanged.
.SUBCKT chain IN OUT VDD VSS
M1 2 IN VDD VDD pmos W=2u L=0.18u
M2 2 IN VSS VSS nmos W=1u L=0.18u
M3 3 2 VDD VDD pmos W=2u L=0.18u
M4 VSS 2 3 VSS nmos W=1u L=0.18u
M5 OUT 3 VDD VDD pmos W=2u L=0.18u
M6 OUT 3 VSS VSS nmos W=1u L=0.18u
.ENDS chain
