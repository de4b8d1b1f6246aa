* Schematic of the two buffers. Its pins are named otherwise than the layout's, so that no
* name pairs them: only trial matching can tell the two buffers apart.
.SUBCKT inv A Y VDD VSS
MP Y A VDD VDD pmos W=2u L=0.18u
MN Y A VSS VSS nmos W=1u L=0.18u
.ENDS inv
.SUBCKT buf A Y VDD VSS
X1 A m VDD VSS inv
X2 m Y VDD VSS inv
.ENDS buf
.SUBCKT pair IN1 OUT1 IN2 OUT2 VDD VSS
XB1 IN1 OUT1 VDD VSS buf
XB2 IN2 OUT2 VDD VSS buf
.ENDS pair
