#pragma once

// The document's format list: an owner-drawn list box of fixed item height whose selected entry
// is drawn on white rather than in the system's highlight colours, so that the entry pictures
// show the selection themselves. It also keeps where the remembered (current) entry was last
// painted.

#include "framework/list_box.h"

class TMyListBox : public TCustomListBox {
    Q_OBJECT

public:
    explicit TMyListBox(QWidget* parent = nullptr);

    // The entry recorded when the clicked entry was painted: index (-1 for none) and the left
    // and top of its item rectangle.
    int RememberedIndex = -1;
    int RememberedLeft = 0;
    int RememberedTop = 0;

protected:
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    // A press on one entry and the release on another: the list's current entry has followed the
    // pointer while the entry chosen stayed the pressed one; the release chooses the entry the
    // pointer is on, so that the entry drawn as chosen is the one in front.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ChooseCurrentEntry();
};

// Registers TMyListBox with the window-definition loader.
void RegisterMyListBoxClass();
