* an included file of the fuzzer's own
.include inc.sp
x1 a b buf
.FUZZ_INCLUDE
.subckt buf a y
r1 a y 1
.ends
