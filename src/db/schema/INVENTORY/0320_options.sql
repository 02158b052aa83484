-- The options component's store.
CREATE TABLE tbPharmaOptions (
    SeniorCitizenDiscount INTEGER
);
