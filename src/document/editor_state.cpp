/*
 * Keeps the program's single editor state in a file-local pointer. SetEditorState installs it,
 * EditorState may return null, and RequiredEditorState throws instead of returning null. A
 * destroyed state clears the pointer only when it is the one installed.
 */
#include "document/editor_state.h"

#include "document/front_document.h"
#include "framework/exceptions.h"

namespace {
TEditorState* g_state = nullptr;
}

TEditorState::~TEditorState()
{
    if (g_state == this)
        g_state = nullptr;
}

TEditorState* EditorState()
{
    return g_state;
}

void SetEditorState(TEditorState* state)
{
    g_state = state;
}

TEditorState* RequiredEditorState()
{
    if (!g_state)
        throw EInvalidOperation(QStringLiteral("The document window needs the main window's editor state"));
    return g_state;
}

void TEditorState::ShowPasteState()
{
    // Both paste controls follow the same flag, so they are always enabled together.
    const bool pastes = (SelectionBuffer || PasteBuffer) && DocumentWindowInSight(this);
    SetControlEnabled(QStringLiteral("ToolButton10"), pastes);
    SetControlEnabled(QStringLiteral("Paste1"), pastes);
}
