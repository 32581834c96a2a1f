// Data assets (level objectives, enemy cards, catalogues): one JSON object per file, read
// through the field table of its record type.
#include "engine/content/ContentFiles.h"
#include "platform/Fields.h"

bool LoadRecordFile(const std::string& path, const TypeInfo& type, void* record, std::string& error) {
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return false;
    if (!j.is_object()) {
        error = path + ": a " + type.name + " file must be a JSON object of its fields";
        return false;
    }
    LoadContext ctx;
    ctx.file = path;
    type.ReadFields(record, j, ctx, {});
    // A data file lives outside every scene, so a path to a scene object can never resolve.
    for (auto& r : ctx.refs)
        ctx.errors.push_back(r.where + ": reference \"" + r.path + "\" to a scene object; a data file can only name files");
    if (ctx.ok()) return true;
    error = gs::JoinLines(ctx.errors);
    return false;
}
