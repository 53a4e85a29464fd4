/*
 * Keeps one map per thread from a path to the held profile whose Scope for that path is innermost.
 * Read fills a document once, a Scope puts it in the map and brings back the one it hid, and Held
 * looks a path up.
 */
#include "CHeldProfile.h"

#include "CIniDocument.h"
#include "PrivateProfile.h"

#include <QHash>

namespace platform {

namespace {

thread_local QHash<QString, const CHeldProfile*> t_held;

} // namespace

CHeldProfile CHeldProfile::Read(const QString& file, Links links)
{
    CHeldProfile held;
    held.m_file = file;
    held.m_doc = std::make_shared<const CIniDocument>(ReadProfileDocument(file, links, &held.m_look));
    return held;
}

CHeldProfile::Scope::Scope(const CHeldProfile& held) : m_file(held.m_file)
{
    if (m_file.isEmpty() || !held.m_doc)
        return;
    // Kept so that nested Scopes of one path unwind back to the outer holder.
    m_before = t_held.value(m_file, nullptr);
    t_held.insert(m_file, &held);
}

CHeldProfile::Scope::~Scope()
{
    if (m_file.isEmpty())
        return;
    if (m_before)
        t_held.insert(m_file, m_before);
    else
        t_held.remove(m_file);
}

const CHeldProfile* CHeldProfile::Held(const QString& file)
{
    return t_held.isEmpty() ? nullptr : t_held.value(file, nullptr);
}

} // namespace platform
