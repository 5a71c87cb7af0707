/*
 * Writes a hit back as a JSON object under the member names it was read from, taking the integers
 * at full 64 bits, not as the views' doubles.
 */
#include "search/solr_document.h"

namespace orvet {

JsonValue SolrDocument::toJson() const
{
    return JsonValue::Object{
        {"id", _id},
        {"soc_s", _socS},
        {"soc_short_s", _socShortS},
        {"ong_i", _ongI},
        {"obj_typ_s", _objTypS},
        {"obj_typ_short_s", _objTypShortS},
        {"obj_id_i", _objIdI},
        {"obj_parent_id_i", _objParentIdI},
        {"obj_titr_t", _objTitrT},
        {"dpub_dt", _dpubDt},
        {"rubrclas_t", _rubrclasT},
        {"obj_cont_t", _objContT},
        {"_version_", _version},
    };
}

} // namespace orvet
