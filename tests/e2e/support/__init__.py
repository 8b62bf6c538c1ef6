"""Helpers shared by the end-to-end tests, the benchmarks and the scripts: a private Xvfb and
openbox (xserver), the program on it with real input and screen grabs (program), PNG output (png),
a private Weston (wayland), a private session bus with an AT-SPI client (atspi), a private JACK
server with MIDI peers (jack, with jack_registry and jack_observer), a private PulseAudio server
with recordings (pulse), and what they all share (service; guard ends every server when the test
process goes, however it goes).

Scripts outside tests/e2e put that folder on sys.path and import `support.xserver` etc.
"""
