#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Shell.h"
#include "assets/Assets.h"
#include "chart/ChartFeature.h"
#include "chart/QtChartPrinter.h"
#include "midi/MidiFeature.h"
#include "midi/MidiModule.h"
#include "midi/qt/QtMidiDialog.h"
#include "program/CommandLine.h"
#include "program/LocaleText.h"
#include "program/Surroundings.h"
#include "song/SongFeature.h"
#include "song/qt/QtSongView.h"
#include "sound/QtSoundMemory.h"
#include "sound/SoundLoader.h"
#include "ui/Controls.h"
#include "ui/qt/Application.h"
#include "ui/qt/QtToolkit.h"

int main(int argc, char** argv) {
    // One malloc arena for every thread. The program's other threads (the start-up warm-ups,
    // Qt's, the audio and MIDI libraries') allocate little, yet an arena of their own would
    // keep its pages resident for the whole run.
    mallopt(M_ARENA_MAX, 1);
    // No JACK client of the program starts a JACK server: RtMidi asks so when it opens, but
    // FluidSynth's JACK driver cannot be told, and libjack reads only this variable then. Set
    // here, before any thread exists, as changing the environment is not safe beside threads.
    setenv("JACK_NO_START_SERVER", "1", 0);
    melvora::WriteInLocaleEncoding();
    melvora::TidySurroundings();
    const melvora::CommandLine command = melvora::ParseCommandLine(argc, argv);
    if (command.action != melvora::CommandLine::Action::OpenWindow)
        return melvora::RunCommand(command);
    melvora::qt::UseCommandLine(argc, argv);
    melvora::QtToolkit toolkit;
    toolkit.SetWindowIcon(melvora::assets::IconSize, melvora::assets::IconRgba());
    melvora::QtSoundMemory soundMemory;
    melvora::SoundFeature sound(
        soundMemory, [] { return melvora::OpenSoundOutput(); },
        [] { return melvora::SoundPrecheck(); });
    melvora::chart::QtChartPrinter chartPrinter(
        [&toolkit] { return toolkit.WidgetOf(melvora::MainWindowId); });
    melvora::chart::ChartFeature chartFeature(chartPrinter);
    melvora::song::QtSongMemory songMemory;
    melvora::song::QtSongView songView(
        [&toolkit] { return toolkit.WidgetOf(melvora::MainWindowId); }, songMemory);
    melvora::song::SongFeature songFeature(songView);

    melvora::QtMidiDialog midiDialog(
        [&toolkit] { return toolkit.WidgetOf(melvora::MainWindowId); });
    melvora::QtMidiSettings midiSettings;
    melvora::MidiFeature midi({
        [](melvora::MidiPort::InputHandler onInput, melvora::MidiPort::NoticeHandler onNotice,
           std::string& why) {
            return melvora::OpenMidiModule(std::move(onInput), std::move(onNotice), why);
        },
        melvora::MidiSystemSign,
        &midiDialog,
        &midiSettings,
        [](const std::string& line) { std::fprintf(stderr, "melvora: %s\n", line.c_str()); },
        {},  // the steady clock
    });
    // In the panel's order, which is also the order of Tab.
    melvora::Feature* features[] = {&midi, &sound, &chartFeature, &songFeature};
    const int code = melvora::RunProgram(toolkit, features);
    toolkit.EndBySignal();
    return code;
}
