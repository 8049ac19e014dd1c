#pragma once

class ImageStore;
class StoreContext;

// Deletes every piece (the photo inbox's drafts too), every custom lens and
// every lens run, then saves; StoreContext::closetClearing() goes out first,
// so a running chat turn stops before. Chat messages and settings stay. Once the
// deletions are saved, the photo files of the deleted pieces go too, except
// those a chat message or card still names. When the save fails, every
// record is put back as the file still holds it and no photo is touched.
// Returns whether the save succeeded.
bool clearEverything(StoreContext &context, const ImageStore &images);
