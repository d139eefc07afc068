/*
 * Writes the time-line slots as one chunk. The lambda owns the moved-in slots and, for each filled
 * one, writes the name, the moment count, the pairs and then the action lists. A pair refers to
 * its list through a label, bound only when that list is written.
 */
#include "tools/datafile/TimelineChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

uint32_t AddTimelineChunk(DataFileWriter& w, std::vector<std::optional<TimelineDef>> timelines) {
  return w.AddChunk("TMLN", [timelines = std::move(timelines)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(timelines.size());
    for (size_t i = 0; i < timelines.size(); ++i) {
      // An empty slot gets no Point call and no record; later slots keep their own index.
      if (!timelines[i]) continue;
      const TimelineDef& t = *timelines[i];
      list.Point(i);
      c.Name("TMLN/" + std::to_string(i));
      c.StringRef(t.name);
      o.U32(static_cast<uint32_t>(t.moments.size()));
      // The {step, action list} pairs come first; the action lists follow them.
      std::vector<LabelId> lists;
      for (const TimelineMomentDef& m : t.moments) {
        o.I32(m.step);
        lists.push_back(c.Relocs().NewLabel());
        c.Ref(Target::Label(lists.back()));
      }
      for (size_t k = 0; k < t.moments.size(); ++k) {
        c.Bind(lists[k]);
        auto actions = c.BeginPointerList(t.moments[k].actions.size());
        for (size_t a = 0; a < t.moments[k].actions.size(); ++a) {
          actions.Point(a);
          o.Zeros(32);
          o.I32(t.moments[k].actions[a]);
        }
      }
    }
  });
}

}  // namespace datafile
