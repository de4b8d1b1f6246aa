* library sections sought in any order, some twice, one missing, with sources between them
.lib 'inc.sp' s3
.lib 'inc.sp' s1
.connect a b
.lib 'inc.sp' nope
.lib 'inc.sp' s2
.lib 'inc.sp' s3
.global vdd
r9 vdd b 1
.end
.FUZZ_INCLUDE
* library
.connect c0 d0
.lib s1
r1 a b 1
.endl
.connect c1 d1
.lib s2
r2 a b 2
.lib 'inc.sp' s1
.endl
.lib S3
r3 a b
+ 3
.endl
