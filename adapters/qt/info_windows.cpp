// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/info_windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>

namespace {

// Exactly two leading spaces make a term: "  -v" is one, "   -v" is not. The size test comes
// before line[2] so that the index stays inside the string.
bool isTerm(const QString& line) {
    return line.startsWith(QLatin1String("  ")) && line.size() > 2 && line[2] != ' ';
}

bool isDescription(const QString& line) {
    return line.startsWith(QLatin1String("   "));
}

}  // namespace

// Plain lines collect in paragraph and finished terms in terms. Each is written to html when a
// line of another kind or a blank one arrives, which keeps the output in the order of the text.
QString helpSectionHtml(const HelpSection& section) {
    const QStringList lines = QString::fromStdString(section.text).split('\n');
    QString html =
        QStringLiteral("<h2>%1</h2>").arg(QString::fromStdString(section.title).toHtmlEscaped());
    QStringList paragraph;
    QString terms;
    // Both of these do nothing when nothing was collected, so several blank lines in a row leave
    // no empty paragraphs or lists.
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty()) html += "<p>" + paragraph.join(' ').toHtmlEscaped() + "</p>";
        paragraph.clear();
    };
    const auto endTerms = [&] {
        if (!terms.isEmpty()) html += "<dl>" + terms + "</dl>";
        terms.clear();
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) {
            endParagraph();
            endTerms();
        } else if (isTerm(line)) {
            endParagraph();
            // The term, then its description after a gap of two or more spaces or on the
            // deeper lines below it.
            const QString body = line.mid(2);
            // With the body "-v  Be verbose" the gap is at 2, giving the term "-v" and the
            // description "Be verbose". Without a gap the whole body is the term.
            const qsizetype gap = body.indexOf(QLatin1String("  "));
            QString term = gap < 0 ? body : body.left(gap);
            QStringList description;
            if (gap >= 0) description << body.mid(gap).trimmed();
            // Moving i forward here uses up the deeper lines, so the outer loop does not take them
            // for a paragraph.
            while (i + 1 < lines.size() && isDescription(lines[i + 1])) {
                description << lines[++i].trimmed();
            }
            terms += "<dt><b>" + term.trimmed().toHtmlEscaped() + "</b></dt><dd>" +
                     description.join(' ').toHtmlEscaped() + "</dd>";
        } else {
            endTerms();
            paragraph << line.trimmed();
        }
    }
    // The last paragraph or list may have no blank line after it to end it.
    endParagraph();
    endTerms();
    return html;
}

// Qt::Window makes this a window of its own although it has a parent, which still deletes it. The
// sections are copied, so the caller's vector need not outlive the call.
HelpWindow::HelpWindow(const std::string& caption, const std::vector<HelpSection>& sections,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), sections_(sections) {
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QString::fromStdString(caption));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("helpSections"));
    for (const HelpSection& section : sections_) {
        list_->addItem(QString::fromStdString(section.title));
    }
    list_->setMaximumWidth(list_->sizeHintForColumn(0) + 4 * list_->frameWidth() + 16);
    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("helpText"));
    text_->setOpenExternalLinks(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(text_, 1);
    // Connected before the first row is chosen below, since that choice is what fills the text.
    connect(list_, &QListWidget::currentRowChanged, this, &HelpWindow::showSection);
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 100, metrics.height() * 34);
    if (!sections_.empty()) list_->setCurrentRow(0);
}

void HelpWindow::showSection(int index) {
    if (index < 0 || index >= static_cast<int>(sections_.size())) return;
    // Choosing the row emits currentRowChanged and enters this method again; the rows are then
    // equal, so it goes no deeper.
    if (list_->currentRow() != index) list_->setCurrentRow(index);
    text_->setHtml(helpSectionHtml(sections_[static_cast<size_t>(index)]));
}

void showAboutBox(const std::string& caption, const std::string& text, QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("about"));
    box.setWindowTitle(QString::fromStdString(caption));
    box.setIconPixmap((parent ? parent->windowIcon() : QApplication::windowIcon()).pixmap(64, 64));
    const QString all = QString::fromStdString(text);
    // The first paragraph is the name and version, the heading of the box.
    const qsizetype split = all.indexOf(QLatin1String("\n\n"));
    // Without a blank line split is -1, and left(-1) gives the whole text: all of it becomes the
    // heading.
    box.setText(QStringLiteral("<b>%1</b>").arg(all.left(split).toHtmlEscaped()));
    box.setInformativeText(split < 0 ? QString() : all.mid(split + 2));
    box.setTextFormat(Qt::RichText);
    box.setStandardButtons(QMessageBox::Close);
    QPushButton* aboutQt = box.addButton(QStringLiteral("About &Qt"), QMessageBox::HelpRole);
    // Qt's box opens beside this one; this one stays open.
    aboutQt->disconnect();
    QObject::connect(aboutQt, &QPushButton::clicked, &box, [&box] { QMessageBox::aboutQt(&box); });
    box.setWindowModality(Qt::NonModal);
    // The local loop makes the call wait without blocking input to other windows, and keeps box,
    // which lives on the stack, alive until it is finished.
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
}
