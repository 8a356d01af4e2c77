// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EpubBook.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

namespace {

// The named entities of HTML that books use, for XHTML read without its DTD.
class HtmlEntities final : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override
    {
        static const QHash<QString, char16_t> kEntities = {
            {"nbsp", u'\u00a0'},   {"ensp", u'\u2002'},   {"emsp", u'\u2003'},   {"thinsp", u'\u2009'},
            {"ndash", u'\u2013'},  {"mdash", u'\u2014'},  {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},
            {"sbquo", u'\u201a'},  {"ldquo", u'\u201c'},  {"rdquo", u'\u201d'},  {"bdquo", u'\u201e'},
            {"hellip", u'\u2026'}, {"laquo", u'\u00ab'},  {"raquo", u'\u00bb'},  {"copy", u'\u00a9'},
            {"reg", u'\u00ae'},    {"trade", u'\u2122'},  {"deg", u'\u00b0'},    {"middot", u'\u00b7'},
            {"bull", u'\u2022'},   {"shy", u'\u00ad'},    {"times", u'\u00d7'},  {"divide", u'\u00f7'},
            {"eacute", u'\u00e9'}, {"egrave", u'\u00e8'}, {"agrave", u'\u00e0'}, {"ccedil", u'\u00e7'},
            {"uuml", u'\u00fc'},   {"ouml", u'\u00f6'},   {"auml", u'\u00e4'},   {"szlig", u'\u00df'},
            {"sect", u'\u00a7'},   {"para", u'\u00b6'},   {"dagger", u'\u2020'}, {"prime", u'\u2032'},
        };
        const auto found = kEntities.constFind(name);
        return found == kEntities.constEnd() ? QString() : QString(QChar(*found));
    }
};

const QSet<QString> kBlockElements = {
    "p",       "div",     "h1",    "h2",      "h3",     "h4",   "h5",         "h6",
    "li",      "ul",      "ol",    "dl",      "dt",     "dd",   "blockquote", "pre",
    "section", "article", "aside", "header",  "footer", "nav",  "figure",     "figcaption",
    "table",   "tr",      "hr",    "address", "body",   "main", "center",
};

bool IsHeading(const QString& name)
{
    return name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6';
}

// A path inside the container: href taken from the folder of base, ".." and "." resolved.
QString Resolved(const QString& base, const QString& href)
{
    const QString decoded = QUrl::fromPercentEncoding(href.section(u'#', 0, 0).toUtf8());
    const qsizetype slash = base.lastIndexOf(u'/');
    const QString joined =
        decoded.startsWith(u'/') ? decoded.mid(1) : (slash >= 0 ? base.left(slash + 1) : QString()) + decoded;
    QStringList parts;
    for (const QString& part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts.join(u'/');
}

// The text of one XHTML document, appended to flow.
class XhtmlText {
public:
    XhtmlText(const EpubReadOptions& options, EpubText& flow) : m_options(options), m_flow(flow) {}

    // False when the document is not well-formed.
    bool Read(const QByteArray& bytes)
    {
        QXmlStreamReader reader(bytes);
        HtmlEntities entities;
        reader.setEntityResolver(&entities);
        int skipping = 0; // depth inside script, style, head, rt (dropped) or rp
        int preformatted = 0;
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QString name = reader.name().toString().toLower();
                if (skipping > 0 || name == QLatin1String("script") || name == QLatin1String("style") ||
                    name == QLatin1String("head") || name == QLatin1String("rp") ||
                    (name == QLatin1String("rt") && m_options.ruby == RubyMode::Drop)) {
                    ++skipping;
                    break;
                }
                if (name == QLatin1String("img") || name == QLatin1String("image")) {
                    if (m_pictureSource.isEmpty()) {
                        const QXmlStreamAttributes attributes = reader.attributes();
                        m_pictureSource = attributes.hasAttribute("src")
                                              ? attributes.value("src").toString()
                                              : attributes.value("href").toString();
                    }
                    ++m_pictures;
                }
                if (name == QLatin1String("br")) {
                    EndLine();
                } else if (name == QLatin1String("rt")) {
                    m_line += u'（';
                } else if (kBlockElements.contains(name)) {
                    EndLine();
                    if (IsHeading(name) && m_options.chapterBreaks && !m_flow.lines.isEmpty())
                        m_flow.BreakPage();
                    if (name == QLatin1String("pre"))
                        ++preformatted;
                }
                break;
            }
            case QXmlStreamReader::EndElement: {
                const QString name = reader.name().toString().toLower();
                if (skipping > 0) {
                    --skipping;
                    break;
                }
                if (name == QLatin1String("rt"))
                    m_line += u'）';
                else if (kBlockElements.contains(name)) {
                    EndLine();
                    if (name == QLatin1String("pre") && preformatted > 0)
                        --preformatted;
                }
                break;
            }
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                if (skipping == 0)
                    Append(reader.text().toString(), preformatted > 0);
                break;
            default:
                break;
            }
        }
        EndLine();
        return !reader.hasError();
    }

    // The picture a document of one picture and not a word shows (its src); empty otherwise.
    QString OnlyPicture() const
    {
        return m_pictures == 1 && m_flow.lines.isEmpty() ? m_pictureSource : QString();
    }

private:
    void Append(const QString& text, bool preformatted)
    {
        if (preformatted) {
            const QStringList lines = text.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    EndLine(true);
                m_line += lines.at(i);
            }
            return;
        }
        // Runs of white space are one space, as a browser shows them.
        for (const QChar c : text) {
            if (c.isSpace() && c != QChar(0x00a0) && c != QChar(0x3000)) {
                if (!m_line.isEmpty() && !m_line.endsWith(u' '))
                    m_line += u' ';
            } else {
                m_line += c;
            }
        }
    }

    void EndLine(bool keepEmpty = false)
    {
        QString line = m_line.trimmed();
        line.remove(QChar(0x00ad));
        m_line.clear();
        if (line.isEmpty() && !keepEmpty)
            return;
        m_flow.lines.append(line);
    }

    const EpubReadOptions& m_options;
    EpubText& m_flow;
    QString m_line;
    int m_pictures = 0;
    QString m_pictureSource;
};

bool IsPictureType(const QString& mediaType)
{
    return mediaType.startsWith(QLatin1String("image/")) && mediaType != QLatin1String("image/svg+xml");
}

// The entries of the container by name, and reading them through one reader.
class EpubContainer {
public:
    EpubContainer(const QString& path, ArchiveLimits limits) : m_path(path), m_reader(limits) {}

    DocumentFailure Open(QString* error)
    {
        const DocumentFailure opened = m_reader.Open(m_path, error);
        if (opened != DocumentFailure::None)
            return opened;
        for (const ArchiveEntry& entry : m_reader.Entries()) {
            if (entry.regularFile)
                m_ordinals.insert(entry.name, entry.ordinal);
        }
        return DocumentFailure::None;
    }
    bool Has(const QString& name) const { return m_ordinals.contains(name); }
    // The entries to be read next, in that order: read in one pass however they are stored.
    void Plan(const QStringList& names)
    {
        std::vector<int> ordinals;
        for (const QString& name : names)
            ordinals.push_back(m_ordinals.value(name, -1));
        m_reader.PlanReads(ordinals);
    }
    DocumentFailure Read(const QString& name, QByteArray* bytes, QString* error)
    {
        const auto found = m_ordinals.constFind(name);
        if (found == m_ordinals.constEnd()) {
            *error = QStringLiteral("%1 is damaged: %2 is missing from it.").arg(m_path, name);
            return DocumentFailure::Damaged;
        }
        return m_reader.Read(*found, bytes, error);
    }

private:
    QString m_path;
    ArchiveReader m_reader;
    QHash<QString, int> m_ordinals;
};

EpubBook Refused(DocumentFailure error, QString message)
{
    EpubBook book;
    book.error = error;
    book.message = std::move(message);
    return book;
}

// The font obfuscations of the IDPF and of Adobe: they hide fonts, never the text.
bool IsFontObfuscation(QStringView algorithm)
{
    return algorithm == u"http://www.idpf.org/2008/embedding" ||
           algorithm == u"http://ns.adobe.com/pdf/enc#RC";
}

// True when encryption.xml names content that is not a font hidden by obfuscation.
bool EncryptsContent(const QByteArray& encryption)
{
    QXmlStreamReader reader(encryption);
    bool obfuscation = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"EncryptedData")
            obfuscation = false;
        else if (reader.name() == u"EncryptionMethod")
            obfuscation = IsFontObfuscation(reader.attributes().value("Algorithm"));
        else if (reader.name() == u"CipherReference" && !obfuscation)
            return true;
    }
    // Unreadable, it cannot be told harmless.
    return reader.hasError();
}

struct Package {
    struct Item {
        QString path;
        QString mediaType;
    };
    QHash<QString, Item> manifest;
    QStringList spine; // ids, in reading order
};

bool ReadPackage(const QByteArray& bytes, const QString& packagePath, Package& package)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"item") {
            package.manifest.insert(attributes.value("id").toString(),
                                    {Resolved(packagePath, attributes.value("href").toString()),
                                     attributes.value("media-type").toString().toLower()});
        } else if (reader.name() == u"itemref") {
            package.spine.append(attributes.value("idref").toString());
        }
    }
    return !reader.hasError() && !package.spine.isEmpty();
}

QString RootFile(const QByteArray& container)
{
    QXmlStreamReader reader(container);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"rootfile")
            return Resolved(QString(), reader.attributes().value("full-path").toString());
    }
    return {};
}

} // namespace

EpubBook ReadEpub(const QString& path, const EpubReadOptions& options, ArchiveLimits limits)
{
    EpubContainer container(path, limits);
    QString error;
    if (const DocumentFailure opened = container.Open(&error); opened != DocumentFailure::None)
        return Refused(opened, error);
    const auto damaged = [&path](const QString& why) {
        return Refused(DocumentFailure::Damaged,
                       QStringLiteral("%1 is damaged: %2; nothing was taken from it.").arg(path, why));
    };

    QByteArray bytes;
    if (container.Has(QStringLiteral("META-INF/encryption.xml"))) {
        if (const DocumentFailure read =
                container.Read(QStringLiteral("META-INF/encryption.xml"), &bytes, &error);
            read != DocumentFailure::None)
            return Refused(read, error);
        if (EncryptsContent(bytes))
            return Refused(
                DocumentFailure::Protected,
                QStringLiteral("%1 is protected against copying (DRM); protected books are not taken in.")
                    .arg(path));
    }
    if (!container.Has(QStringLiteral("META-INF/container.xml")))
        return damaged(QStringLiteral("it has no META-INF/container.xml"));
    if (const DocumentFailure read = container.Read(QStringLiteral("META-INF/container.xml"), &bytes, &error);
        read != DocumentFailure::None)
        return Refused(read, error);
    const QString packagePath = RootFile(bytes);
    if (packagePath.isEmpty() || !container.Has(packagePath))
        return damaged(QStringLiteral("its container names no package document it holds"));
    if (const DocumentFailure read = container.Read(packagePath, &bytes, &error);
        read != DocumentFailure::None)
        return Refused(read, error);
    Package package;
    if (!ReadPackage(bytes, packagePath, package))
        return damaged(QStringLiteral("its package document %1 cannot be read").arg(packagePath));

    QStringList reads;
    for (const QString& id : package.spine)
        reads.append(package.manifest.value(id).path);
    container.Plan(reads);

    EpubBook book;
    for (const QString& id : package.spine) {
        const auto item = package.manifest.constFind(id);
        if (item == package.manifest.constEnd())
            return damaged(QStringLiteral("its reading order names %1, which it does not hold").arg(id));
        if (const DocumentFailure read = container.Read(item->path, &bytes, &error);
            read != DocumentFailure::None)
            return Refused(read, error);
        if (IsPictureType(item->mediaType)) {
            book.parts.push_back({{}, bytes, item->path});
            continue;
        }
        EpubText document;
        XhtmlText text(options, document);
        if (!text.Read(bytes))
            return damaged(QStringLiteral("%1 in it is not well-formed").arg(item->path));
        // A cover or a plate: a document of one picture and no text is that picture.
        if (const QString source = text.OnlyPicture(); !source.isEmpty()) {
            const QString picture = Resolved(item->path, source);
            if (container.Has(picture)) {
                if (const DocumentFailure read = container.Read(picture, &bytes, &error);
                    read != DocumentFailure::None)
                    return Refused(read, error);
                book.parts.push_back({{}, bytes, picture});
                continue;
            }
        }
        if (document.lines.isEmpty())
            continue;
        if (book.parts.empty() || book.parts.back().IsPicture())
            book.parts.emplace_back();
        EpubText& flow = book.parts.back().text;
        // Each document of the spine begins a page of its own, as readers show them.
        if (options.chapterBreaks && !flow.lines.isEmpty())
            flow.BreakPage();
        const qsizetype offset = flow.lines.size();
        for (const qsizetype at : document.pageBreaks) {
            if (flow.pageBreaks.empty() || flow.pageBreaks.back() != offset + at)
                flow.pageBreaks.push_back(offset + at);
        }
        flow.lines += document.lines;
    }
    return book;
}
