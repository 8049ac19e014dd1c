/*
 * Shows the chat engine's pending photo paths as a row of tiles followed by an add tile, and
 * rebuilds the row whenever the engine reports that list changed. A tile's remove button edits the
 * engine's list and discards the file; the strip keeps only tiles, no paths of its own. The add
 * tile exists only while fewer than photointake::limit photos wait, and the strip hides when none
 * do.
 */
#include "views/chat/pendingstrip.h"

#include "chat/chatengine.h"
#include "views/chat/addtile.h"
#include "views/chat/pendingtile.h"
#include "views/chat/photointake.h"

#include <QHBoxLayout>

PendingStrip::PendingStrip(ChatEngine &engine, QWidget *parent) : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("pendingStrip"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(Theme::Space::xs, 0, Theme::Space::xs, 0);
    m_row->setSpacing(Theme::Space::s);
    // The trailing stretch keeps the tiles packed to the left; rebuild inserts every tile at an
    // index before it.
    m_row->addStretch(1);
    connect(&engine, &ChatEngine::pendingImagesChanged, this, &PendingStrip::rebuild);
    rebuild();
}

QList<QAbstractButton *> PendingStrip::removeButtons() const
{
    QList<QAbstractButton *> buttons;
    for (QWidget *tile : m_tiles)
        buttons.append(static_cast<PendingTile *>(tile)->removeButton());
    return buttons;
}

void PendingStrip::rebuild()
{
    const QStringList paths = m_engine.pendingImages();
    // A photo still waiting keeps its tile, and with it the thumbnail
    // already decoded: adding or removing one redraws no other.
    QList<PendingTile *> before;
    for (QWidget *tile : std::as_const(m_tiles)) {
        m_row->removeWidget(tile);
        before.append(static_cast<PendingTile *>(tile));
    }
    m_tiles.clear();
    delete m_add;
    m_add = nullptr;

    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Reuses the first old tile with the same path and takes it out of before, so two equal
        // paths get two tiles. Example: old [a, c], new [a, b, c] keeps a and c and builds only b.
        const auto kept = std::find_if(before.begin(), before.end(),
                                       [&](PendingTile *tile) { return tile->path() == paths.at(i); });
        PendingTile *tile = nullptr;
        if (kept != before.end()) {
            tile = *kept;
            before.erase(kept);
        } else {
            tile = new PendingTile(paths.at(i), this);
            connect(tile->removeButton(), &QAbstractButton::clicked, this, [this, tile] {
                // Looked up at click time rather than capturing i, since later rebuilds move the
                // tile; a tile no longer listed, or an engine list that got shorter, does nothing.
                const qsizetype at = m_tiles.indexOf(tile);
                QStringList now = m_engine.pendingImages();
                if (at < 0 || at >= now.size())
                    return;
                const QString removed = now.takeAt(at);
                m_engine.setPendingImages(now);
                photointake::discard(removed);
            });
        }
        tile->setIndex(int(i));
        m_row->insertWidget(int(i), tile);
        tile->show();
        m_tiles.append(tile);
    }
    // What is left in before are tiles whose paths are gone; reused ones were taken out above.
    qDeleteAll(before);
    if (paths.size() < photointake::limit) {
        auto *add = new AddTile(this);
        connect(add, &QAbstractButton::clicked, this, &PendingStrip::addRequested);
        m_row->insertWidget(int(paths.size()), add);
        // Shown now, not when the layout gets to it, so it can take the focus at once.
        add->show();
        m_add = add;
    }
    setVisible(!paths.isEmpty());
}
