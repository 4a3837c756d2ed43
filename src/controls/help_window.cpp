// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/help_window.h"

#include "controls/window_placement.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTextFrame>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quarbel {

namespace {

// Qt's rich text knows no HTML5 sections and reads only part of a style
// sheet. The page's title band (white on dark blue in a browser) would lose
// its background and its white title would not show: the band becomes a
// table of that colour. A figure and its caption would run on in one line
// beside the picture: they become blocks.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget *parent) : QTextBrowser(parent)
    {
        document()->setDefaultStyleSheet(QStringLiteral(
            "td.band { color: #ffffff; background-color: #26266e; border: none; }"
            " td.band a { color: #ffe680; }"
            // The page's line height would make a line of a picture's
            // height half as high again, below the picture.
            " div.figure { line-height: 100%; }"
            // Each line of an example is a block of its own here: spaced
            // as the text, the example would fall apart into stripes.
            " pre { line-height: 115%; }"
            " p.caption { color: #444444; line-height: 130%; margin-top: 4px; margin-bottom: 12px; }"));
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || resource.typeId() != QMetaType::QByteArray)
            return resource;
        QString html = QString::fromUtf8(resource.toByteArray());
        html.replace(QStringLiteral("<header>"),
                     QStringLiteral("<table width=\"100%\" bgcolor=\"#26266e\" border=\"0\" cellpadding=\"10\" "
                                    "cellspacing=\"0\" style=\"border: none\"><tr><td class=\"band\">"));
        html.replace(QStringLiteral("</header>"), QStringLiteral("</td></tr></table>"));
        static const QRegularExpression figure(QStringLiteral("<figure( class=\"[^\"]*\")?>"));
        html.replace(figure, QStringLiteral("<div class=\"figure\">"));
        html.replace(QStringLiteral("</figure>"), QStringLiteral("</div>"));
        html.replace(QStringLiteral("<figcaption>"), QStringLiteral("<p class=\"caption\">"));
        html.replace(QStringLiteral("</figcaption>"), QStringLiteral("</p>"));
        return html;
    }

protected:
    // A wide window keeps lines of a readable length, as the page's own
    // style sheet asks of a browser (72 figures of its 15 px text): the
    // page becomes a column in the middle, the sides left empty.
    void resizeEvent(QResizeEvent *event) override
    {
        QTextBrowser::resizeEvent(event);
        keep_measure();
    }

    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override
    {
        QTextBrowser::doSetSource(name, type);
        keep_measure();
    }

private:
    void keep_measure()
    {
        QFont text = document()->defaultFont();
        text.setPixelSize(15);
        const qreal measure = 72 * QFontMetricsF(text).horizontalAdvance(u'0');
        const qreal spare = viewport()->width() - 2 * document()->documentMargin() - measure;
        const qreal side = spare > 0 ? spare / 2 : 0;
        QTextFrame *root = document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        if (qFuzzyCompare(format.leftMargin() + 1, side + 1) && qFuzzyCompare(format.rightMargin() + 1, side + 1))
            return;
        format.setLeftMargin(side);
        format.setRightMargin(side);
        root->setFrameFormat(format);
    }
};

} // namespace

TFormHelp::TFormHelp(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFormHelp"));
    // A helper window: closing it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    TextBrowserHelp = new HelpBrowser(this);
    TextBrowserHelp->setObjectName(QStringLiteral("TextBrowserHelp"));
    // Addresses outside the page go to the desktop; its own sections and
    // pictures stay here.
    TextBrowserHelp->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextBrowserHelp);
    // A readable measure, no larger than the screen.
    QSize size(760, 640);
    if (const QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    close_on_escape(this);
}

void TFormHelp::show_page(const QString &path, const LanguageTexts &texts, const QString &section)
{
    show_page(path, section, texts.help_window_caption, texts.help_page_missing);
}

void TFormHelp::show_page(const QString &path, const QString &section, const QString &caption,
                          const QString &missing)
{
    setWindowTitle(caption);
    m_page = path;
    m_section = section;
    const QFileInfo file(path);
    if (file.isFile() && file.isReadable()) {
        QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
        if (!section.isEmpty())
            url.setFragment(section);
        TextBrowserHelp->setSource(url);
    } else {
        TextBrowserHelp->setPlainText(missing.arg(path));
    }
}

} // namespace quarbel
