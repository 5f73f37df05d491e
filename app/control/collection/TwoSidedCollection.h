// A collection that keeps its state on two sides, a stored one and an
// in-memory one, and hands every change to both in a fixed order. The second
// side is not called when the first refuses, and nothing is rolled back.
#pragma once

#include "Collection.h"

namespace Zentho
{

class TwoSidedCollection : public Collection
{
    Q_OBJECT
public:
    enum class AddOrder { StoredFirst, InMemoryFirst };

    ~TwoSidedCollection() override;

    const std::vector<int32_t>& getMaterials() const override;
    int32_t getMaterialCount() const override;
    bool isEmpty() const override;
    bool isFull() const override;
    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    bool clearMaterials() override;
    void sortMaterials() override;
    std::shared_ptr<ICollectionDelegate> getPowerLossDelegate() const override;
    std::shared_ptr<ICollectionDelegate> getPermenantDelegate() const override;

    bool reservedQueryA() override;

public slots:
    void onRemanentInfoRefreshed() override;

protected:
    TwoSidedCollection(
        int32_t id, const std::string& name, int64_t time, int32_t type, AddOrder addOrder, QObject* parent);
    // Called once by the kind's constructor: the in-memory side first.
    void setDelegates(std::shared_ptr<ICollectionDelegate> powerLoss, std::shared_ptr<ICollectionDelegate> permanent);

private:
    std::shared_ptr<ICollectionDelegate> m_powerLossDelegate;
    std::shared_ptr<ICollectionDelegate> m_permenantDelegate;
    AddOrder m_addOrder;
};

} // namespace Zentho
