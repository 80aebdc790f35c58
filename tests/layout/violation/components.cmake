# A fixture of the layout check: high links low, and a source of low includes
# a header of high (low/reach_up.cpp), which the check must report.
set(components low high)
set(low_dir ${ROOT}/low)
set(low_uses low)
set(high_dir ${ROOT}/high)
set(high_uses high low)
set(roots ${ROOT})
