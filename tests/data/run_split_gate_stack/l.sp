* Layout of a three-input NOR and a three-input NAND whose stacks are drawn in parts side by
* side: the NOR's PMOS stack as the B transistor in two fingers above the C-D part drawn
* twice, the NAND's NMOS stack as the B-C part drawn twice above the D transistor in two
* fingers. Under -g each stack becomes one chain of summed widths.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT gates B C D Y1 Y2 VDD VSS
MPB1 N1 B VDD VDD pmos W=1u L=0.15u
MPB2 VDD B N1 VDD pmos W=1u L=0.15u
MPC1 NA C N1 VDD pmos W=1u L=0.15u
MPD1 Y1 D NA VDD pmos W=1u L=0.15u
MPC2 N1 C NB VDD pmos W=1u L=0.15u
MPD2 NB D Y1 VDD pmos W=1u L=0.15u
MNB Y1 B VSS VSS nmos W=1u L=0.15u
MNC Y1 C VSS VSS nmos W=1u L=0.15u
MND Y1 D VSS VSS nmos W=1u L=0.15u
MNB1 Y2 B MA VSS nmos W=1u L=0.15u
MNC1 MA C M2 VSS nmos W=1u L=0.15u
MNB2 MB B Y2 VSS nmos W=1u L=0.15u
MNC2 M2 C MB VSS nmos W=1u L=0.15u
MND1 M2 D VSS VSS nmos W=1u L=0.15u
MND2 VSS D M2 VSS nmos W=1u L=0.15u
MPB3 Y2 B VDD VDD pmos W=2u L=0.15u
MPC3 Y2 C VDD VDD pmos W=2u L=0.15u
MPD3 Y2 D VDD VDD pmos W=2u L=0.15u
.ENDS gates
