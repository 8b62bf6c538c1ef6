/*
 * Turns argv into one CommandLine value and leaves printing, drawing and exit codes to its caller.
 * The arguments go through Qt's parser, whose faults become refusals; then stray arguments are
 * refused, and help, version and chart are looked for in that order. Strings stay in their Latin-1
 * form throughout, and are decoded only where a message shows them or turned back into bytes where
 * the chart needs them.
 */
#include "program/CommandLine.h"

#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include "chart/ChartModel.h"
#include "ui/MainWindow.h"

#ifndef MELVORA_VERSION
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
// The list a name stands in decides how the next argument is read: "-style x" takes x as its
// value, while "-reverse x" leaves x as an argument of its own, which is refused without
// --tabelle.
const char* const QtFlagOptions[] = {"reverse", "testability", "nograb", "dograb", "widgetcount"};

const QString Tabelle = QStringLiteral("tabelle");

// The arguments are read byte for byte (Latin-1), so a file name reaches the file system as it
// was given, whatever its encoding; only what is shown to the user is decoded.
QString Shown(const QString& argument) {
    return QString::fromLocal8Bit(argument.toLatin1());
}

QString Quoted(const QString& argument) {
    return QStringLiteral("\u00BB") + Shown(argument) + QStringLiteral("\u00AB");
}

QString Usage() {
    return QStringLiteral(
        "Aufruf: melvora [QT-OPTION \u2026]\n"
        "        melvora --tabelle FAMILIE DATEI\n"
        "        melvora --help | --version\n");
}

// Quoted, the names appear in full. Unquoted, each is cut at its first slash and put in lower
// case, so "Ab/Cd" would give "ab".
QString FamilyList(const char* separator, bool quoted) {
    QStringList names;
    for (const char* name : BrandFamilyNames)
        names << (quoted ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(name))
                         : QString::fromLatin1(name).section(u'/', 0, 0).toLower());
    return names.join(QString::fromLatin1(separator));
}

// The two lists are filled into the literal alone, not into Usage. The comma before "honer" turns
// into "oder" by a plain text match, so this depends on the spelling and place of that family
// name.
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
               "  -h, --help               diese Hilfe zeigen und beenden\n"
               "  -v, --version            die Version zeigen und beenden\n"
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

// The text ends up as UTF-8. An unknown family is refused without the usage, as its line already
// lists the known names.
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

void AddOptions(QCommandLineParser& parser) {
    // Without this mode "-platform" would be read as a cluster of one-letter options; with it, one
    // dash and two dashes mean the same.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    // The option's value is only FAMILIE. DATEI stays behind as a positional argument, which
    // ChartCommand picks up.
    parser.addOption(QCommandLineOption(Tabelle, QString(), QStringLiteral("FAMILIE")));
    for (const char* name : QtValueOptions)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("WERT")));
    for (const char* name : QtFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
}

// The option `name` as the user wrote it, with its dashes and without a value.
QString AsTyped(const QStringList& arguments, const QString& name) {
    // The parser reports unknown names without dashes, so the original spelling is searched for:
    // for "foo", the argument "-foo=3" gives "-foo". If nothing matches, two dashes are assumed.
    for (const QString& argument : arguments.mid(1)) {
        const QString option = argument.section(u'=', 0, 0);
        qsizetype dashes = 0;
        while (dashes < option.size() && option[dashes] == u'-') ++dashes;
        if (dashes > 0 && option.mid(dashes) == name) return option;
    }
    return QStringLiteral("--") + name;
}

// The option given last on the command line without its value (the parser's only other fault).
CommandLine MissingValue(const QStringList& arguments) {
    const QString name = arguments.last().section(u'=', 0, 0);
    // Takes off one dash or two, so that "-tabelle" also gets the message that names the file.
    if (name.mid(name.startsWith(QStringLiteral("--")) ? 2 : 1) == Tabelle)
        return Refuse(QStringLiteral("--tabelle braucht FAMILIE und DATEI"), true);
    return Refuse(QStringLiteral("der Option %1 fehlt ihr Wert").arg(Quoted(name)), true);
}

// Needs --tabelle to be set: families.first() relies on at least one value.
CommandLine ChartCommand(const QCommandLineParser& parser) {
    const QStringList families = parser.values(Tabelle);
    const QStringList files = parser.positionalArguments();
    // A repeat is refused even when both name the same family.
    if (families.size() > 1) return Refuse(QStringLiteral("--tabelle nur einmal angeben"), true);
    if (files.isEmpty()) return Refuse(QStringLiteral("--tabelle braucht FAMILIE und DATEI"), true);
    if (files.size() > 1)
        return Refuse(QStringLiteral("unerwartetes Argument %1").arg(Quoted(files[1])), true);
    const int family = chart::FamilyFromName(families.first().toLatin1().toStdString());
    if (family < 0)
        return Refuse(QStringLiteral("unbekannte Familie %1 (bekannt: %2)")
                          .arg(Quoted(families.first()), FamilyList(", ", false)),
                      false);
    CommandLine command = Act(CommandLine::Action::WriteChart);
    command.family = family;
    // toLatin1 undoes the widening of argv, so the target keeps its exact bytes even if they are
    // not valid UTF-8.
    command.file = files.first().toLatin1().toStdString();
    return command;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    if (argc <= 1) return {};  // the usual start: nothing to look at
    QStringList arguments;
    // The program's name goes in too, because the parser skips the first entry.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
    QCommandLineParser parser;
    AddOptions(parser);
    // parse only reports a fault, whereas process would print its own message and end the program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return MissingValue(arguments);
        return Refuse(
            QStringLiteral("unbekannte Option %1").arg(Quoted(AsTyped(arguments, unknown.first()))),
            true);
    }
    // Only the chart takes an argument of its own; help and version given one are a misuse.
    if (!parser.isSet(Tabelle) && !parser.positionalArguments().isEmpty())
        return Refuse(QStringLiteral("unerwartetes Argument %1")
                          .arg(Quoted(parser.positionalArguments().first())),
                      true);
    // Help wins over version, and both over the chart: "--tabelle X --help" prints the help and
    // never misses the file.
    if (parser.isSet(QStringLiteral("help")))
        return Act(CommandLine::Action::PrintHelp, HelpText());
    if (parser.isSet(QStringLiteral("version")))
        return Act(CommandLine::Action::PrintVersion,
                   QStringLiteral("melvora " MELVORA_VERSION "\n"
                                  "Einfinger-Akkorde f\u00FCr Keyboards mit Begleitautomatik\n"));
    if (parser.isSet(Tabelle)) return ChartCommand(parser);
    // Only Qt's options can be left here. Their values are not kept in the result, since main
    // hands the same argv on to the window's application.
    return {};
}

}  // namespace melvora
