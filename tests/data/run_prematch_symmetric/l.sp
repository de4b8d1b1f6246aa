* Layout of two buffers side by side: nothing but their place tells them apart.
.SUBCKT pair A1 Y1 A2 Y2 VDD VSS
M1 5 A1 VDD VDD pmos W=2u L=0.18u
M2 5 A1 VSS VSS nmos W=1u L=0.18u
M3 Y1 5 VDD VDD pmos W=2u L=0.18u
M4 Y1 5 VSS VSS nmos W=1u L=0.18u
M5 6 A2 VDD VDD pmos W=2u L=0.18u
M6 6 A2 VSS VSS nmos W=1u L=0.18u
M7 Y2 6 VDD VDD pmos W=2u L=0.18u
M8 Y2 6 VSS VSS nmos W=1u L=0.18u
.ENDS pair
