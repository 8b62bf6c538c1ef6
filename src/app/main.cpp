/*
 * Runs an action that needs no window through RunCommand, or builds the toolkit and the chart
 * feature and hands both to RunProgram.
 */
#include "app/CommandLine.h"
#include "app/Shell.h"
#include "assets/Assets.h"
#include "chart/ChartFeature.h"
#include "chart/QtChartPrinter.h"
#include "ui/Controls.h"
#include "ui/qt/Application.h"
#include "ui/qt/QtToolkit.h"

int main(int argc, char** argv) {
    const melvora::CommandLine command = melvora::ParseCommandLine(argc, argv);
    if (command.action != melvora::CommandLine::Action::OpenWindow)
        return melvora::RunCommand(command);
    melvora::qt::UseCommandLine(argc, argv);
    melvora::QtToolkit toolkit;
    toolkit.SetWindowIconPng(melvora::assets::IconPng());
    // The window is looked up when the lambda is called, because RunProgram creates it only later.
    melvora::chart::QtChartPrinter chartPrinter(
        [&toolkit] { return toolkit.WidgetOf(melvora::MainWindowId); });
    melvora::chart::ChartFeature chartFeature(chartPrinter);
    melvora::Feature* features[] = {&chartFeature};
    return melvora::RunProgram(toolkit, features);
}
