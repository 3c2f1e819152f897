#include "framework/program_pointer.h"

#include <QGuiApplication>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TPointerUp {
    const TPointerOwner* Owner;
    QCursor Cursor;
};

struct TPointers {
    // In the order put up: the last is shown.
    std::vector<TPointerUp> Up;
    // Whether the toolkit's override cursor stands for the last one.
    bool Overriding = false;
};

// Never freed: owners that live as long as the program take their pointers down after it ends.
TPointers& Pointers()
{
    static auto* pointers = new TPointers;
    return *pointers;
}

// The toolkit shows the last pointer up, through the one override cursor this file keeps.
void ShowLast()
{
    TPointers& p = Pointers();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        p.Overriding = false;
        return;
    }
    if (p.Up.empty()) {
        if (p.Overriding)
            QGuiApplication::restoreOverrideCursor();
        p.Overriding = false;
    } else if (!p.Overriding) {
        QGuiApplication::setOverrideCursor(p.Up.back().Cursor);
        p.Overriding = true;
    } else {
        QGuiApplication::changeOverrideCursor(p.Up.back().Cursor);
    }
}

std::vector<TPointerUp>::iterator Find(const TPointerOwner* owner)
{
    std::vector<TPointerUp>& up = Pointers().Up;
    return std::find_if(up.begin(), up.end(), [owner](const TPointerUp& u) { return u.Owner == owner; });
}

} // namespace

TPointerOwner::~TPointerOwner()
{
    TakeDown();
}

void TPointerOwner::PutUp(const QCursor& cursor)
{
    std::vector<TPointerUp>& up = Pointers().Up;
    if (auto it = Find(this); it != up.end())
        up.erase(it);
    up.push_back({this, cursor});
    ShowLast();
}

void TPointerOwner::Change(const QCursor& cursor)
{
    std::vector<TPointerUp>& up = Pointers().Up;
    const auto it = Find(this);
    if (it == up.end())
        return;
    it->Cursor = cursor;
    if (it + 1 == up.end())
        ShowLast();
}

void TPointerOwner::TakeDown()
{
    std::vector<TPointerUp>& up = Pointers().Up;
    const auto it = Find(this);
    if (it == up.end())
        return;
    const bool shown = it + 1 == up.end();
    up.erase(it);
    if (shown)
        ShowLast();
}

bool TPointerOwner::IsUp() const
{
    return Find(this) != Pointers().Up.end();
}

const TPointerOwner* ShownPointerOwner()
{
    const std::vector<TPointerUp>& up = Pointers().Up;
    return up.empty() ? nullptr : up.back().Owner;
}
