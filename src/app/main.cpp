#include "app/CommandLine.h"
#include "app/Shell.h"
#include "assets/Assets.h"
#include "ui/qt/Application.h"
#include "ui/qt/QtToolkit.h"

int main(int argc, char** argv) {
    const melvora::CommandLine command = melvora::ParseCommandLine(argc, argv);
    if (command.action != melvora::CommandLine::Action::OpenWindow)
        return melvora::RunCommand(command);
    melvora::qt::UseCommandLine(argc, argv);
    melvora::QtToolkit toolkit;
    toolkit.SetWindowIconPng(melvora::assets::IconPng());
    return melvora::RunProgram(toolkit);
}
