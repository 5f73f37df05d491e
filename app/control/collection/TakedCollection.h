// "WorkCollection": the pictures opened for analysis. It keeps no list of its
// own and asks the opened-picture manager on every call; at most 16 pictures
// are open through it.
#pragma once

#include "Collection.h"

namespace Zentho
{

class IMaterialTakedManager;

class TakedCollection : public Collection
{
    Q_OBJECT
public:
    static constexpr int32_t kMaxOpened = 16;

    TakedCollection(int32_t id, const std::string& name, int64_t time, int32_t type, QObject* parent = nullptr);
    ~TakedCollection() override;

    // Always empty: the opened pictures are addressed through their manager.
    const std::vector<int32_t>& getMaterials() const override;
    int32_t getMaterialCount() const override;
    bool isEmpty() const override;
    bool isFull() const override;
    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    bool clearMaterials() override;
    bool rename(const std::string& name) override;

    std::vector<int32_t> queryMaterials(int32_t query) override;
    bool hasModifiedMaterial() override;
    bool addMaterial(int32_t id) override;
    // How many of the ids are not open yet, each counted once: the pictures
    // adding them would open, the ones the limit of 16 counts.
    int32_t countNotOpen(const std::vector<int32_t>& ids) const;

public slots:
    void onRemanentInfoRefreshed() override;

private:
    static IMaterialTakedManager* materialTakedManager();
};

} // namespace Zentho
