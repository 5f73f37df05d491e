/*
 * Answers reads and sorting from the in-memory delegate alone; the stored side is reached by
 * additions, removals and clears. The constructor sets no delegates, so setDelegates has to run
 * before any call that forwards to them, as none of those calls tests the pointers.
 */
#include "TwoSidedCollection.h"

namespace Zentho
{

TwoSidedCollection::TwoSidedCollection(
    int32_t id, const std::string& name, int64_t time, int32_t type, AddOrder addOrder, QObject* parent)
    : Collection(id, name, time, type, parent)
    , m_addOrder(addOrder)
{
}

TwoSidedCollection::~TwoSidedCollection() = default;

void TwoSidedCollection::setDelegates(
    std::shared_ptr<ICollectionDelegate> powerLoss, std::shared_ptr<ICollectionDelegate> permanent)
{
    m_powerLossDelegate = std::move(powerLoss);
    m_permenantDelegate = std::move(permanent);
}

const std::vector<int32_t>& TwoSidedCollection::getMaterials() const
{
    return m_powerLossDelegate->getMaterials();
}

int32_t TwoSidedCollection::getMaterialCount() const
{
    return m_powerLossDelegate->getMaterialCount();
}

bool TwoSidedCollection::isEmpty() const
{
    return m_powerLossDelegate->isEmpty();
}

bool TwoSidedCollection::isFull() const
{
    return m_powerLossDelegate->isFull();
}

bool TwoSidedCollection::addMaterials(const std::vector<int32_t>& ids)
{
    // With StoredFirst, a refusal by the permanent side leaves the in-memory list as it was. With
    // the other order, ids may already be in memory when the permanent side refuses and false
    // comes back.
    if (m_addOrder == AddOrder::StoredFirst)
        return m_permenantDelegate->addMaterials(ids) && m_powerLossDelegate->addMaterials(ids);
    return m_powerLossDelegate->addMaterials(ids) && m_permenantDelegate->addMaterials(ids);
}

bool TwoSidedCollection::removeMaterials(const std::vector<int32_t>& ids)
{
    // m_addOrder has no say here: a removal starts in memory under either order.
    return m_powerLossDelegate->removeMaterials(ids) && m_permenantDelegate->removeMaterials(ids);
}

bool TwoSidedCollection::clearMaterials()
{
    return m_powerLossDelegate->clearMaterials() && m_permenantDelegate->clearMaterials();
}

void TwoSidedCollection::sortMaterials()
{
    m_powerLossDelegate->sortMaterials();
}

std::shared_ptr<ICollectionDelegate> TwoSidedCollection::getPowerLossDelegate() const
{
    return m_powerLossDelegate;
}

std::shared_ptr<ICollectionDelegate> TwoSidedCollection::getPermenantDelegate() const
{
    return m_permenantDelegate;
}

bool TwoSidedCollection::reservedQueryA()
{
    return false;
}

void TwoSidedCollection::onRemanentInfoRefreshed()
{
    // Sorting comes before the signal, so that a directly connected slot reads the new order from
    // getMaterials.
    m_powerLossDelegate->sortMaterials();
    emit signalMaterialOrderChanged();
}

} // namespace Zentho
