# A fixture of the layout check: high links low, a source of low includes a
# header of high (low/reach_up.cpp) and one declares high's namespace
# (low/foreign_namespace.h), which the check must both report.
set(components low high)
set(low_dir ${ROOT}/low)
set(low_uses low)
set(high_dir ${ROOT}/high)
set(high_uses high low)
set(roots ${ROOT})
