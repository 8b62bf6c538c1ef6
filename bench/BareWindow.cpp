// The reference for start-up time and memory: a bare Qt 6 window with one check box and one
// label, nothing else.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(700, 500);
    QCheckBox box("Moll", &window);
    box.move(20, 20);
    QLabel label("Akkord", &window);
    label.move(20, 60);
    window.show();
    return application.exec();
}
