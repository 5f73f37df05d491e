// The in-memory side of a collection: its member ids in collection order and
// the ids waiting to be inserted, grouped by the gap of the list they fall
// into, so that each gap enters the list as one run with one pair of insert
// signals on the owning collection.
#pragma once

#include "CollectionSide.h"

#include <map>

namespace Zentho
{

class PowerLossDelegate : public CollectionSide
{
public:
    // The initial ids are put in collection order; they are not connected to
    // the owner's refresh slot (only flushed ids are).
    PowerLossDelegate(Collection* owner, const std::vector<int32_t>& initialIds);
    ~PowerLossDelegate() override;

    const std::vector<int32_t>& getMaterials() const override;
    int32_t getMaterialCount() const override;
    bool isEmpty() const override;
    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    // Drops the ids and every pending batch; the models re-read their layout.
    bool clearMaterials() override;
    void sortMaterials() override;

    // Inserts the lowest pending batch whose pictures still exist. Posted to
    // the GUI thread once per non-empty batch by every successful addition.
    void flush();

private:
    // Keyed by gap position less m_keyShift: a flush moves every later gap
    // by the same count, which then costs one addition.
    using Batches = std::map<int, std::vector<int32_t>>;

    void postFlushes();
    // Inserts the ids (each with a picture) where they belong; one run and
    // one pair of signals per gap. Returns the number inserted.
    int insertRuns(const std::vector<int32_t>& ids);
    // After ids[pos] has gone: the gaps around it become one.
    void closeGap(int pos);
    // Files every pending id again under its gap in the current list.
    void refilePending();
    bool isPending(int32_t id) const;

    std::vector<int32_t> m_ids;
    Batches m_pending;
    int m_keyShift = 0;
};

} // namespace Zentho
