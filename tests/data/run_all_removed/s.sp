* Schematic of the same RC network.
R1 A B 10
R2 B C 20
C1 C 0 1p
.END
