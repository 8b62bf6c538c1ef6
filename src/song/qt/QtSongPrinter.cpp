#include "song/qt/QtSongPrinter.h"

#include <cstdio>

#include <QMessageBox>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include "chart/PrintModuleAbi.h"
#include "modules/PrivateModules.h"
#include "song/qt/SongPainter.h"

namespace melvora::song {
namespace {

struct PrintJob {
    const Song* song;
    int family, transpose;
};

// The printer's pages are as tall as its paint area; the layout follows them.
void PaintPages(void* user, void* painter, double width, double height) {
    const PrintJob& job = *static_cast<const PrintJob*>(user);
    QPainter& p = *static_cast<QPainter*>(painter);
    const SongSheet sheet = LayOutSong(*job.song, job.family, job.transpose,
                                       MillimetresOf(height, p.device()->logicalDpiY()));
    PaintSong(p, QRectF(0, 0, width, height), sheet);
}

}  // namespace

void PrintSong(QWidget* parent, const Song& song, int family, int transpose,
               const std::filesystem::path& module) {
    const ModuleLoad load =
        LoadPrivateModule({MELVORA_PRINT_MODULE_NAME, MELVORA_PRINT_MODULE_ENTRY,
                           MelvoraPrintModuleAbi, "Druckmodul", module});
    if (load.table) {
        PrintJob job{&song, family, transpose};
        const std::string title =
            LayOutSong(song, family, transpose, 1000).title;  // the heading, as the page has it
        TableOf<MelvoraPrintModule>(load)->showPreview(parent, title.data(), title.size(),
                                                       &PaintPages, &job);
        return;
    }
    std::fprintf(stderr, "melvora: Druckvorschau nicht verf\xC3\xBCgbar (%s)\n",
                 load.problem.c_str());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lied drucken"),
                    QStringLiteral("Die Druckvorschau ist nicht verf\u00FCgbar (%1).")
                        .arg(QString::fromUtf8(load.problem.c_str())),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace melvora::song
