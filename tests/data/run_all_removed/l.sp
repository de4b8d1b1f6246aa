* Layout of an RC network and nothing else: every device is an open parasitic under -u ALL.
R1 A B 10
R2 B C 20
C1 C 0 1p
.END
