/*
 * Holds the folder browser's settings and outcome. CPathDialogSub reads and writes these members
 * directly.
 */
#include "CPathDialog.h"

#include "CPathDialogSub.h"
#include "PathSelection.h"

#include <QApplication>

CPathDialog::CPathDialog(const QString& title, int mode, QWidget* owner, const platform::IVolumeInfo& volumes)
    : m_title(title), m_mode(mode), m_owner(owner ? owner : QApplication::activeWindow()), m_volumes(volumes)
{
}

CPathDialog::~CPathDialog() = default;

bool CPathDialog::Accepts(const QString& path) const
{
    if (path.isEmpty())
        return false;
    if (m_mode != 0 && IsRejectedRemovable(path, m_volumes))
        return false;
    // A caller's check returns true to reject, hence the negation.
    return m_check ? !m_check(path) : !IsRejectedSelection(path, m_mode, m_volumes);
}

int CPathDialog::DoModal()
{
    // Clears any earlier OK, so only this run's sub window can set it.
    m_ok = false;
    CPathDialogSub dialog(*this, m_owner);
    dialog.exec();
    return m_ok ? 1 : -1;
}
