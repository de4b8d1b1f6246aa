* Schematic of the buffer.
M1 m A VDD VDD pmos W=2u L=0.18u
M2 m A GND GND nmos W=1u L=0.18u
M3 Y m VDD VDD pmos W=2u L=0.18u
M4 Y m GND GND nmos W=1u L=0.18u
