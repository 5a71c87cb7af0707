#include "search/solr_document.h"

#include <nlohmann/json.hpp>

namespace orvet {

using namespace json_fields;

SolrDocument SolrDocument::fromJson(const Json &object)
{
    if (!object.is_object())
        throw ModelError("a hit is not an object");
    SolrDocument doc;
    doc._id = requireString(object, "id");
    doc._socS = requireString(object, "soc_s");
    doc._socShortS = requireString(object, "soc_short_s");
    doc._ongI = requireInt64(object, "ong_i");
    doc._objTypS = requireString(object, "obj_typ_s");
    doc._objTypShortS = requireString(object, "obj_typ_short_s");
    doc._objIdI = requireInt64(object, "obj_id_i");
    doc._objParentIdI = requireInt64(object, "obj_parent_id_i");
    doc._objTitrT = requireString(object, "obj_titr_t");
    doc._dpubDt = requireString(object, "dpub_dt");
    doc._rubrclasT = requireString(object, "rubrclas_t");
    doc._objContT = requireString(object, "obj_cont_t");
    doc._version = requireInt64(object, "_version_");
    return doc;
}

Json SolrDocument::toJson() const
{
    Json object = Json::object();
    object["id"] = fromQString(_id);
    object["soc_s"] = fromQString(_socS);
    object["soc_short_s"] = fromQString(_socShortS);
    object["ong_i"] = _ongI;
    object["obj_typ_s"] = fromQString(_objTypS);
    object["obj_typ_short_s"] = fromQString(_objTypShortS);
    object["obj_id_i"] = _objIdI;
    object["obj_parent_id_i"] = _objParentIdI;
    object["obj_titr_t"] = fromQString(_objTitrT);
    object["dpub_dt"] = fromQString(_dpubDt);
    object["rubrclas_t"] = fromQString(_rubrclasT);
    object["obj_cont_t"] = fromQString(_objContT);
    object["_version_"] = _version;
    return object;
}

} // namespace orvet
