* Layout of an inverter with a dummy transistor whose terminals all sit on VSS, a resistor
* shorted on OUT, a transistor whose drain touches nothing else, and two resistors hanging
* from OUT one after the other.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT inv IN OUT VDD VSS
M1 OUT IN VDD VDD pmos W=2u L=0.15u
M2 OUT IN VSS VSS nmos W=1u L=0.15u
MD1 VSS VSS VSS VSS nmos W=1u L=0.15u
RS1 OUT OUT 10
MX1 DANGLE IN VSS VSS nmos W=1u L=0.15u
R10 OUT D1 1k
R11 D1 D2 1k
.ENDS inv
