#pragma once

#include "TVurxBmp.h"

#include <QPointer>
#include <QWidget>

namespace sonvirelle {

// What every skinned widget shares: the window's Tag (the layer of a per-layer control) and a
// guarded link to a picture holder. Qt child widgets draw on their parent's surface, so where
// a control leaves pixels out the parent's background shows through.
class TVurxGraphicControl : public QWidget {
    Q_OBJECT
public:
    explicit TVurxGraphicControl(QWidget* parent = nullptr);

    int Tag() const { return TagValue; }
    void SetTag(int tag) { TagValue = tag; }

protected:
    // Points `link` at `holder` and follows it: a new picture or the holder's destruction calls
    // HolderChanged. Returns false when `link` already pointed there.
    bool Relink(QPointer<TVurxBmp>& link, TVurxBmp* holder);

    // The picture of a linked, non-empty holder, or nullptr.
    static const TVurxBmp* Usable(const QPointer<TVurxBmp>& link);

    // The size the control's pictures give it; a control without such a rule keeps any size.
    virtual QSize FittedSize(QSize requested) const { return requested; }
    void Refit();
    void resizeEvent(QResizeEvent* event) override;

    // A holder's picture came, changed or went.
    virtual void HolderChanged();

    // Plain outline and fill, the look of a control that has no picture.
    void DrawPlainRectangle();

private:
    int TagValue = 0;
};

} // namespace sonvirelle
