// The three-way merge of a sector record: what one program changed since it loaded the record,
// applied onto the record as the file holds it now, so that what another program wrote meanwhile
// to the other fields survives. Occupant slots that only one side changed are taken as that side
// left them; when both did, they are merged as a set of names: an alias this program took out is
// taken out, one it put in is put in (into a free slot, as parking does), and whoever another
// program parked meanwhile stays parked.
#pragma once

#include "records/desert.h"

namespace sandmyre {

SectorRecord merged_sector(const SectorRecord& loaded, const SectorRecord& changed,
                           const SectorRecord& now);

}  // namespace sandmyre
