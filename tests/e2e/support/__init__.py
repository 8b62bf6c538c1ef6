"""Helpers shared by the end-to-end tests, the benchmarks and the scripts: a private Xvfb and
openbox (xserver), the program on it with real input and screen grabs (program), PNG output (png).

Scripts outside tests/e2e put that folder on sys.path and import `support.xserver` etc.
"""
