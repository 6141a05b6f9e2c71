/* The suite's tables that the checkout reads and writes (demo and tests only: the back office owns them). */
CREATE TABLE EMPRESA (
  CODIGO INTEGER NOT NULL PRIMARY KEY,
  RAZAO VARCHAR(100)
);
