/*
 * Ties option boxes to the main window in both directions: a refresh reads every row of the table,
 * a click writes back its own row.
 */
#include "setup/editor/SetupPage.h"

#include "setup/editor/TfrmSetup.h"

#include <QAbstractButton>

SetupPage::SetupPage(TfrmSetup &setup, const QString &name, const QString &caption)
    : m_setup(setup)
    , m_caption(caption)
{
    setObjectName(name);
}

void SetupPage::RefreshSettings()
{
    RefreshMirrors(m_setup.main(), m_mirrors);
}

void SetupPage::addMirror(const OptionMirror &row)
{
    m_mirrors.append(row);
    // The row is captured by copy, so it stays valid when the list grows.
    connect(row.box, &QAbstractButton::clicked, this, [this, row] { ApplyMirror(m_setup.main(), row); });
}
