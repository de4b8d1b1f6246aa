* Layout of two inverters whose NMOS bulks sit on the substrate net SUB, tied by substrate
* resistors (model subres) to VSS and to VSS2, the second inverter's source net.
.MODEL pmos PMOS
.MODEL nmos NMOS
.MODEL subres R
.SUBCKT pair A Y1 Y2 VDD VSS
M1 Y1 A VDD VDD pmos W=2u L=0.15u
M2 Y1 A VSS SUB nmos W=1u L=0.15u
M3 Y2 Y1 VDD VDD pmos W=2u L=0.15u
M4 Y2 Y1 VSS2 SUB nmos W=1u L=0.15u
RT1 SUB VSS 100 subres
RT2 SUB VSS2 100 subres
.ENDS pair
