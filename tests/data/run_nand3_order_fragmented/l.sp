* Layout of a three-input NAND whose NMOS stack runs A, B, C from OUT down to VSS. The
* inputs are told apart by what else they drive: A an inverter, B one PMOS, C nothing.
* Beside it, two resistors in a row P - Q - P2, which the schematic joins at P instead.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT nand3 A B C OUT VDD VSS YA YB
MPA OUT A VDD VDD pmos W=2u L=0.15u
MPB OUT B VDD VDD pmos W=2u L=0.15u
MPC OUT C VDD VDD pmos W=2u L=0.15u
MNA OUT A N1 VSS nmos W=2u L=0.15u
MNB N1 B N2 VSS nmos W=2u L=0.15u
MNC N2 C VSS VSS nmos W=2u L=0.15u
MIA1 YA A VDD VDD pmos W=2u L=0.15u
MIA2 YA A VSS VSS nmos W=1u L=0.15u
MLB YB B VDD VDD pmos W=2u L=0.15u
R1 P Q 1k
R2 Q P2 1k
.ENDS nand3
