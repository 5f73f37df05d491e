// The common base of every collection: its identity, the change signals the
// library's list models follow, and the answers of a collection that keeps
// no members.
#pragma once

#include "ICollection.h"

#include <QObject>

namespace Zentho
{

class Collection : public QObject, public ICollection
{
    Q_OBJECT
    Q_INTERFACES(Zentho::ICollection)
public:
    // time is a user collection's modify time (0 for the system ones); kept, never read.
    Collection(int32_t id, const std::string& name, int64_t time, int32_t type, QObject* parent = nullptr);
    ~Collection() override;

    virtual std::vector<int32_t> queryMaterials(int32_t query);
    virtual bool hasModifiedMaterial();
    virtual bool addMaterial(int32_t id);
    virtual bool reservedQueryA();
    virtual bool reservedQueryB(int32_t first, int32_t second);
    virtual bool reservedQueryC(int32_t value);

    int32_t getMaterialCount() const override;
    bool isEmpty() const override;
    bool isFull() const override;
    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    bool clearMaterials() override;
    // A new name is always taken, except the same name by a system collection.
    bool rename(const std::string& name) override;
    int32_t getType() const override;
    int32_t getId() const override;
    std::string getName() const override;

signals:
    void signalMaterialOrderChanged();
    void signalMaterialAdded(int startID, int lastID);
    void signalMaterialAboutToBeInserted(int startPos, int lastPos);
    void signalEndMaterialInserted(int startPos, int lastPos);
    void signalMaterialAboutToBeRemoved(int ID);
    void signalEndMaterialRemoved();

public slots:
    virtual void onRemanentInfoRefreshed();

private:
    std::string m_name;
    int32_t m_type;
    int32_t m_id;
    [[maybe_unused]] int64_t m_time;
};

} // namespace Zentho
