#include "app/Shell.h"
#include "assets/Assets.h"
#include "ui/qt/QtToolkit.h"

int main() {
    melvora::QtToolkit toolkit;
    toolkit.SetWindowIconPng(melvora::assets::IconPng());
    return melvora::RunProgram(toolkit);
}
