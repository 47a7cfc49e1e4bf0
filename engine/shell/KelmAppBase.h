#pragma once
// The engine's application base. So far: the text table (texts looked up by id,
// filled from text-table files) and the archive discovery at start-up.
#include <map>
#include <string>

namespace Kelm {

class KelmAppBase {
public:
    // Text id -> text; a later entry for an id replaces the earlier text.
    typedef std::map<std::string, std::wstring> TextTable;

    KelmAppBase();
    virtual ~KelmAppBase();
    KelmAppBase(const KelmAppBase&) = delete;
    KelmAppBase& operator=(const KelmAppBase&) = delete;

    // The text of the id; the id itself (widened) when no table defines it, so a
    // missing text shows its id; empty for an empty id.
    virtual std::wstring GetText(const std::string& id);

    // Decides once, before any data file is read, where data comes from: the
    // archive "Game.pak" (beside the executable, else in "../Resources/") with its
    // language archive, else four loose-file search folders. True when the main
    // archive was mounted.
    virtual bool MountPaks();
    // The game's text-table files, each through LoadProperties; false when a
    // required one failed.
    virtual bool LoadTextTables() = 0;
    // The game's short name: the first folder of the loose-file search folders.
    virtual std::string GetFolderPrefix() = 0;
    virtual std::string GetDataFolderName();

    // Reads one text-table file into the table. A failed optional table returns
    // true; rows read before a failure stay.
    bool LoadProperties(const std::string& path, bool required);
    void SetLocalizedText(const std::string& id, const std::wstring& text);
    // Empty id: false, the output untouched. Known id: its text, true. Otherwise:
    // the id widened, false.
    bool FindLocalizedText(const std::string& id, std::wstring& text) const;
    bool GetLocalizedText(const std::string& id, std::wstring& text) const { return FindLocalizedText(id, text); }
    // The text when the id is known, otherwise the fallback widened.
    std::wstring GetTextOr(const std::string& id, const std::string& fallback) const;

protected:
    TextTable mTextTable;
};

}  // namespace Kelm
