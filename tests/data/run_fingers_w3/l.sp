* Layout of one NMOS drawn as four fingers, two of them with drain and source exchanged.
.SUBCKT top D G S B
M1 D G S B nmos W=1u L=0.15u
M2 S G D B nmos W=1u L=0.15u
M3 D G S B nmos W=1u L=0.15u
M4 S G D B nmos W=1u L=0.15u
.ENDS top
