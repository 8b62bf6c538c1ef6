"""Practising a song with a keyboard on a private JACK server: the chord the song asks for,
played in, moves the song on, and the window then shows the keys of the next."""
import time

from support.service import poll
from test_midi import close_gracefully, midi_program, note_messages, players  # noqa: F401
from test_song import dialog, open_song, type_text

SETTLE = 10.0


def play(player, notes):
    player.send(*note_messages(notes, 0x90, 100))
    time.sleep(0.4)  # past the reading of a chord
    player.send(*note_messages(notes, 0x80, 0))
    time.sleep(0.3)


def test_the_chords_played_move_the_song_on(jack, midi_program, players, screen_of):
    player = players()
    program = midi_program(source=player.name)
    jack.wait_for_connection(player.name, "Melvora:Eingang")
    screen = screen_of(program)
    open_song(program)
    type_text(program, "Am G7 C")
    time.sleep(0.5)
    play(player, [60, 62])       # a one-finger D7 of YAMAHA: not the song's Am
    play(player, [57, 60, 64])   # A minor with both hands: the song's first chord
    play(player, [53, 55])       # the one-finger G7: its second
    program.keys(["Escape"])
    assert poll(lambda: dialog(program) is None, SETTLE), "the dialog stayed open"
    # The last chord played was G7; the song, moved on by it, shows its third: C (c' on YAMAHA).
    screen.expect(lit=["c'"], what="the song's C after its Am and G7 were played")
    assert program.stderr_text() == ""
