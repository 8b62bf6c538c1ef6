/*
 * Turns the program's arguments into one CommandLine that says what to do next: open the window,
 * print a text, write a chart or a song, or refuse with a message. ParseCommandLine lets Qt's
 * parser split the arguments, then checks for parser faults, exclusive options and stray arguments
 * before it builds the result. Nothing is printed or written here; texts travel back inside the
 * result. When a message has to name an option, helpers walk the raw arguments again to find it as
 * the user typed it.
 */
#include "program/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include "chart/ChartModel.h"
#include "program/LocaleText.h"
#include "ui/MainWindow.h"

#ifndef MELVORA_VERSION
// Has to be a string literal, as the version text joins it to its neighbours at compile time.
#define MELVORA_VERSION "0"
#endif

namespace melvora {
namespace {

// Qt's standard options, with and without a value; the window's application takes them.
const char* const QtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "icon",
    "qwindowtitle",
    "title",
    "session",
    "display",
    "name",
    "visual",
    "style",
    "stylesheet",
    "qmljsdebugger",
};
const char* const QtFlagOptions[] = {"reverse", "testability", "nograb", "dograb", "widgetcount"};

const QString Tabelle = QStringLiteral("tabelle");
const QString Lied = QStringLiteral("lied");
// The song's own options, taken with --lied only.
const QString Transponieren = QStringLiteral("transponieren");
const QString BIst = QStringLiteral("b");
// The help text and the refusal in SongOptions spell out 48 themselves, so they change together
// with this limit.
constexpr int MostSemitones = 48;

// The arguments are read byte for byte (Latin-1), so a file name reaches the file system as it
// was given, whatever its encoding; only what is shown to the user is decoded.
QString Shown(const QString& argument) {
    // Going back to Latin-1 restores the argument's bytes: a UTF-8 "ü", bytes C3 BC, is held as
    // two characters and becomes the same two bytes again before it is decoded.
    return QString::fromStdString(LocaleToUtf8(argument.toLatin1().toStdString()));
}

QString Quoted(const QString& argument) {
    return QStringLiteral("\u00BB") + Shown(argument) + QStringLiteral("\u00AB");
}

QString Usage() {
    return QStringLiteral(
        "Aufruf: melvora [QT-OPTION \u2026]\n"
        "        melvora --tabelle FAMILIE DATEI\n"
        "        melvora --lied FAMILIE LIED DATEI [LIED-OPTION \u2026]\n"
        "        melvora --help | --version\n");
}

QString FamilyList(const char* separator, bool quoted) {
    QStringList names;
    for (const char* name : BrandFamilyNames)
        names << (quoted ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(name))
                         : QString::fromLatin1(name).section(u'/', 0, 0).toLower());
    return names.join(QString::fromLatin1(separator));
}

// The word "oder" replaces the separator in front of one fixed family name, so renaming or
// reordering the families means adapting that replacement too.
QString HelpText() {
    return Usage() +
           QStringLiteral(
               "\n"
               "Melvora zeigt, welche Tasten im Einfinger-Modus der Begleitautomatik "
               "eines\nKeyboards welchen Akkord ergeben. Ohne Optionen \u00F6ffnet es "
               "sein Fenster.\n"
               "\n"
               "Optionen:\n"
               "  --tabelle FAMILIE DATEI  die Akkordtabelle der Familie als PDF (eine "
               "Seite A4)\n"
               "                           in DATEI schreiben, ohne Fenster und ohne "
               "Anzeige\n"
               "  --lied FAMILIE LIED DATEI\n"
               "                           die Akkorde von LIED als Einfinger-Tasten der\n"
               "                           Familie als PDF (Seiten A4) in DATEI schreiben;\n"
               "                           LIED ist der Text (\"C Am | F G7\"), @PFAD eine\n"
               "                           Textdatei, - die Standardeingabe\n"
               "  -h, --help               diese Hilfe zeigen und beenden\n"
               "  -v, --version            die Version zeigen und beenden\n"
               "\n"
               "LIED-OPTION:\n"
               "  --transponieren N        das Lied um N Halbt\u00F6ne versetzen (-48 bis 48)\n"
               "  --b deutsch|englisch     B ist b (deutsch, vorgegeben) oder h (englisch);\n"
               "                           ein Lied, das H oder Bb schreibt, entscheidet "
               "selbst\n"
               "\n"
               "FAMILIE: %1 oder der Name aus der Liste\ndes Fensters (%2);\n"
               "Gro\u00DF- und Kleinschreibung z\u00E4hlen nicht.\n"
               "\n"
               "F\u00FCr das Fenster gelten die \u00FCblichen Qt-Optionen, z. B. "
               "-platform NAME,\n-display ANZEIGE, -style STIL, -reverse.\n"
               "\n"
               "R\u00FCckgabewert: 0 bei Erfolg, 1 wenn keine Anzeige erreichbar ist oder "
               "Qt nicht\nstartet, 2 bei falschem Aufruf oder wenn DATEI nicht geschrieben "
               "werden kann.\n")
               .arg(FamilyList(", ", false)
                        .replace(QStringLiteral(", honer"), QStringLiteral(" oder honer")),
                    FamilyList(", ", true));
}

// The usage follows where the form of the call is wrong; a well-formed call with a bad value, such
// as an unknown family or 60 semitones, gets the message alone.
CommandLine Refuse(const QString& line, bool withUsage) {
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.text = (QStringLiteral("melvora: ") + line + u'\n' + (withUsage ? Usage() : QString()))
                       .toStdString();
    return command;
}

CommandLine Act(CommandLine::Action action, const QString& text = {}) {
    CommandLine command;
    command.action = action;
    command.text = text.toStdString();
    return command;
}

// The descriptions stay empty because HelpText is written by hand. An option added here also needs
// its name in TakesValue or TakesNoValue, or ValueFault cannot tell what is wrong with it.
void AddOptions(QCommandLineParser& parser) {
    // By default Qt would read "-style" as a run of single letters. In this mode one dash and two
    // dashes name the same option, which NameOf relies on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    parser.addOption(QCommandLineOption(Tabelle, QString(), QStringLiteral("FAMILIE")));
    parser.addOption(QCommandLineOption(Lied, QString(), QStringLiteral("FAMILIE")));
    parser.addOption(QCommandLineOption(Transponieren, QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(BIst, QString(), QStringLiteral("NAME")));
    for (const char* name : QtValueOptions)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("WERT")));
    for (const char* name : QtFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
}

bool TakesValue(const QString& name) {
    if (name == Tabelle || name == Lied || name == Transponieren || name == BIst) return true;
    for (const char* option : QtValueOptions)
        if (name == QLatin1String(option)) return true;
    return false;
}

bool TakesNoValue(const QString& name) {
    for (const char* option : {"h", "help", "v", "version"})
        if (name == QLatin1String(option)) return true;
    for (const char* option : QtFlagOptions)
        if (name == QLatin1String(option)) return true;
    return false;
}

// An option as the user wrote it (with its dashes, without a value) and where.
struct Typed {
    qsizetype at = -1;
    QString text;
};

// Expects an argument that IsOption accepts, since one character is dropped even where there is no
// dash: "--lied=X" and "-lied" both give "lied".
QString NameOf(const QString& argument) {
    const QString option = argument.section(u'=', 0, 0);
    return option.mid(option.startsWith(QStringLiteral("--")) ? 2 : 1);
}

// A dash alone is an argument and not an option: it tells --lied to read the song from standard
// input.
bool IsOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(u'-');
}

// The first of the options `names` on the command line.
Typed Find(const QStringList& arguments, const QStringList& names) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--")) break;
        if (IsOption(arguments[i]) && names.contains(NameOf(arguments[i])))
            return {i, arguments[i].section(u'=', 0, 0)};
    }
    // The last of the names has to be the long form, as it stands in for an option the walk did
    // not meet.
    return {-1, QStringLiteral("--") + names.last()};
}

CommandLine MissingValue(const QString& typed) {
    if (NameOf(typed) == Tabelle)
        return Refuse(QStringLiteral("--tabelle braucht FAMILIE und DATEI"), true);
    if (NameOf(typed) == Lied)
        return Refuse(QStringLiteral("--lied braucht FAMILIE, LIED und DATEI"), true);
    return Refuse(QStringLiteral("der Option %1 fehlt ihr Wert").arg(Quoted(typed)), true);
}

// The parser's fault other than an unknown option: a value given to an option that takes none,
// or one missing after the last option (any argument after an option is its value).
CommandLine ValueFault(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) break;
        if (!IsOption(argument)) continue;
        const QString name = NameOf(argument);
        const bool valued = argument.contains(u'=');
        if (valued && TakesNoValue(name))
            return Refuse(
                QStringLiteral("die Option %1 nimmt keinen Wert an (gegeben: %2)")
                    .arg(Quoted(argument.section(u'=', 0, 0)), Quoted(argument.section(u'=', 1))),
                true);
        // The increment steps over the option's value, so that a value with a dash is not examined
        // as an option, and finds the end as well: in "melvora --style" i goes from 1 to 2, which
        // is the size of the list, so the value is missing. It runs only for an option that takes
        // a value and has none after "=".
        if (!valued && TakesValue(name) && ++i == arguments.size()) return MissingValue(argument);
    }
    return Refuse(QStringLiteral("Aufruf nicht verstanden"), true);
}

// Help, version and the chart are one thing each to do; two of them are a misuse, whichever
// would win.
CommandLine Conflict(const QStringList& arguments, const QCommandLineParser& parser) {
    // Asking for the long name covers the short one too. A repeated option counts once here;
    // ChartCommand and SongCommand refuse repeats of their own.
    std::vector<Typed> given;
    for (const QStringList& names : {QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                     QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringList{Tabelle}, QStringList{Lied}})
        if (parser.isSet(names.last())) given.push_back(Find(arguments, names));
    // The caller recognises a conflict by the action Refuse, so the default CommandLine has to
    // carry another one.
    if (given.size() < 2) return {};
    // Sorted by place, the message names the first two in the order typed: "--version --help"
    // reports version before help, although help was collected first.
    std::sort(given.begin(), given.end(),
              [](const Typed& a, const Typed& b) { return a.at < b.at; });
    return Refuse(QStringLiteral("%1 und %2 schlie\u00DFen einander aus")
                      .arg(Quoted(given[0].text), Quoted(given[1].text)),
                  true);
}

// The family is the option's value and the file is a free argument: "--tabelle F a.pdf" gives the
// families [F] and the files [a.pdf].
CommandLine ChartCommand(const QCommandLineParser& parser) {
    const QStringList families = parser.values(Tabelle);
    const QStringList files = parser.positionalArguments();
    if (families.size() > 1) return Refuse(QStringLiteral("--tabelle nur einmal angeben"), true);
    if (files.isEmpty()) return Refuse(QStringLiteral("--tabelle braucht FAMILIE und DATEI"), true);
    if (files.size() > 1)
        return Refuse(QStringLiteral("unerwartetes Argument %1").arg(Quoted(files[1])), true);
    const int family = chart::FamilyFromName(families.first().toLatin1().toStdString());
    // A negative index stands for an unknown name. One arg call fills both placeholders, so a "%2"
    // typed as the family is shown as typed and not replaced by the list.
    if (family < 0)
        return Refuse(QStringLiteral("unbekannte Familie %1 (bekannt: %2)")
                          .arg(Quoted(families.first()), FamilyList(", ", false)),
                      false);
    CommandLine command = Act(CommandLine::Action::WriteChart);
    command.family = family;
    command.file = files.first().toLatin1().toStdString();
    return command;
}

int FamilyOf(const QString& name) {
    return chart::FamilyFromName(name.toLatin1().toStdString());
}

CommandLine UnknownFamily(const QString& name) {
    return Refuse(QStringLiteral("unbekannte Familie %1 (bekannt: %2)")
                      .arg(Quoted(name), FamilyList(", ", false)),
                  false);
}

// The song's own options: a whole number of semitones, and the B's meaning.
CommandLine SongOptions(const QCommandLineParser& parser, CommandLine command) {
    // The parser's value() gives the last of several values, so without this check a repeated
    // option would silently override the earlier one.
    if (parser.values(Transponieren).size() > 1 || parser.values(BIst).size() > 1)
        return Refuse(QStringLiteral("--transponieren und --b nur einmal angeben"), true);
    if (parser.isSet(Transponieren)) {
        // A negative number needs no "=": in "--transponieren -3" the parser takes the next
        // argument as the value in spite of its dash.
        const QString value = parser.value(Transponieren);
        bool number = false;
        command.transpose = value.toInt(&number);
        // For "1.5" or "2x" toInt gives 0, which is in range, so only the flag tells such a text
        // from a real 0; 49 is a number but fails the range.
        if (!number || command.transpose < -MostSemitones || command.transpose > MostSemitones)
            return Refuse(QStringLiteral("--transponieren braucht eine ganze Zahl von -48 bis "
                                         "48 (gegeben: %1)")
                              .arg(Quoted(value)),
                          false);
    }
    // The value is compared in lower case, so "Deutsch" passes too, while the refusal quotes it as
    // typed. Without --b, englishB keeps its default.
    if (parser.isSet(BIst)) {
        const QString value = parser.value(BIst).toLower();
        if (value != QStringLiteral("deutsch") && value != QStringLiteral("englisch"))
            return Refuse(QStringLiteral("--b ist deutsch oder englisch (gegeben: %1)")
                              .arg(Quoted(parser.value(BIst))),
                          false);
        command.englishB = value == QStringLiteral("englisch");
    }
    return command;
}

CommandLine SongCommand(const QCommandLineParser& parser) {
    const QStringList families = parser.values(Lied);
    const QStringList rest = parser.positionalArguments();
    if (families.size() > 1) return Refuse(QStringLiteral("--lied nur einmal angeben"), true);
    if (rest.size() < 2)
        return Refuse(QStringLiteral("--lied braucht FAMILIE, LIED und DATEI"), true);
    if (rest.size() > 2)
        return Refuse(QStringLiteral("unerwartetes Argument %1").arg(Quoted(rest[2])), true);
    const int family = FamilyOf(families.first());
    if (family < 0) return UnknownFamily(families.first());
    CommandLine command = Act(CommandLine::Action::WriteSong);
    command.family = family;
    const std::string song = rest[0].toLatin1().toStdString();
    // Three forms of LIED: "@a.txt" gives the song "a.txt" with songFromFile set; "-" sets the
    // flag too but stays "-", which the reader has to take as standard input; anything else, such
    // as "C Am | F G7", is the song's text itself.
    command.songFromFile = song == "-" || song.starts_with('@');
    command.song = song.starts_with('@') ? song.substr(1) : song;
    command.file = rest[1].toLatin1().toStdString();
    return SongOptions(parser, command);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    if (argc <= 1) return {};  // the usual start: nothing to look at
    QStringList arguments;
    // The program's name goes in as well, because the parser skips the first entry and the helpers
    // count from 1.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
    QCommandLineParser parser;
    AddOptions(parser);
    // Unlike process(), parse() only reports a fault and neither prints nor ends the program, so
    // the refusal can be worded here. If it fails with no unknown option, the fault lies in a
    // value.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return ValueFault(arguments);
        return Refuse(QStringLiteral("unbekannte Option %1")
                          .arg(Quoted(Find(arguments, {unknown.first()}).text)),
                      true);
    }
    // Has to come before the tests for help and version, or "--help --version" would simply print
    // the help.
    if (CommandLine conflict = Conflict(arguments, parser);
        conflict.action == CommandLine::Action::Refuse)
        return conflict;
    // Only the chart and the song take arguments of their own; help and version given one are a
    // misuse, and so are the song's options without the song.
    if (!parser.isSet(Lied))
        for (const QString& own : {Transponieren, BIst})
            if (parser.isSet(own))
                return Refuse(QStringLiteral("%1 gilt nur mit \u00BB--lied\u00AB")
                                  .arg(Quoted(Find(arguments, {own}).text)),
                              true);
    if (!parser.isSet(Tabelle) && !parser.isSet(Lied) && !parser.positionalArguments().isEmpty())
        return Refuse(QStringLiteral("unerwartetes Argument %1")
                          .arg(Quoted(parser.positionalArguments().first())),
                      true);
    // At most one of help, version, --tabelle and --lied is set by now, so the order of these four
    // tests decides nothing.
    if (parser.isSet(QStringLiteral("help")))
        return Act(CommandLine::Action::PrintHelp, HelpText());
    if (parser.isSet(QStringLiteral("version")))
        return Act(CommandLine::Action::PrintVersion,
                   QStringLiteral("melvora " MELVORA_VERSION "\n"
                                  "Einfinger-Akkorde f\u00FCr Keyboards mit Begleitautomatik\n"));
    if (parser.isSet(Tabelle)) return ChartCommand(parser);
    if (parser.isSet(Lied)) return SongCommand(parser);
    // Only Qt's own options can have been given here. They were checked for form and are not
    // recorded in the result, which is the same as for a start without arguments.
    return {};
}

}  // namespace melvora
