// The reference for a click's time to the screen: a bare Qt 6 widget that fills a square in
// another colour on each mouse press and repaints only that square, nothing else.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class SquareWidget final : public QWidget {
public:
    SquareWidget() { resize(700, 500); }

protected:
    void mousePressEvent(QMouseEvent*) override {
        lit_ = !lit_;
        update(Square);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(Square, lit_ ? QColor(101, 92, 226) : QColor(254, 254, 254));
    }

private:
    static constexpr QRect Square{60, 300, 100, 100};
    bool lit_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SquareWidget window;
    window.show();
    return application.exec();
}
