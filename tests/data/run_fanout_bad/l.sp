* Layout of a buffer whose second n-channel transistor has its gate on the input, not on m.
M1 m A VDD VDD pmos W=2u L=0.18u
M2 m A GND GND nmos W=1u L=0.18u
M3 Y m VDD VDD pmos W=2u L=0.18u
M4 Y A GND GND nmos W=1u L=0.18u
